#pragma once

#include <QTest>
#include <QTimer>

// Returns once the event loop has fired the timers that were already due when it was called,
// so that work put off to "a later turn" (a coroutine's zero-length wait) has run.
inline bool waitForNextLoopTurn()
{
    bool fired = false;
    QTimer sentinel;
    sentinel.setSingleShot(true);
    QObject::connect(&sentinel, &QTimer::timeout, [&fired] { fired = true; });
    sentinel.start(0);
    return QTest::qWaitFor([&fired] { return fired; });
}
