#pragma once

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

// Resumes the calling coroutine on a later turn of the event loop.
// Awaits QCoroTimer::waitForTimeout() rather than the timer itself: the awaiter behind
// `co_await timer` (and QCoro::sleepFor) is not exported from QCoro's Windows DLL.
inline QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await qCoro(&timer).waitForTimeout();
}
