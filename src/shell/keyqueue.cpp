/*
 * Chains callers by key: each leaves its own gate as the tail and waits for the one it replaced.
 */
#include "keyqueue.h"

#include <QCoroSignal>

QCoro::Task<KeyQueue::Ticket> KeyQueue::acquire(QString key)
{
    auto mine = std::make_shared<KeyGate>();
    std::shared_ptr<KeyGate> previous = std::exchange(m_tails[key], mine);
    if (previous && !previous->isOpen())
        co_await qCoro(previous.get(), &KeyGate::opened);
    co_return Ticket(std::move(mine));
}
