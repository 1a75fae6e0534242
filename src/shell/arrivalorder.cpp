/*
 * Gives out ascending numbers and lets their holders proceed from the lowest up. arrive() opens a
 * number, turn() parks a promise under it unless it is already the lowest open one, and leave()
 * removes it and finishes the promise of the new lowest. The places share one Line, which has no
 * locking, so they belong on one thread.
 */
#include "arrivalorder.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <map>
#include <set>

struct ArrivalOrder::Line {
    quint64 nextNumber = 0;
    std::set<quint64> open;
    std::map<quint64, std::shared_ptr<QPromise<void>>> waiting;

    bool isFirst(quint64 number) const { return !open.empty() && *open.begin() == number; }

    void leave(quint64 number)
    {
        open.erase(number);
        waiting.erase(number);
        if (open.empty())
            return;
        // Only the new lowest number can be woken. With 3, 4 and 5 open and 5 waiting, leaving 4
        // wakes nobody, as 3 is still open; leaving 3 then finishes 5.
        const auto next = waiting.find(*open.begin());
        if (next == waiting.end())
            return;
        // The waiter resumes from the event loop, not inside this call.
        const std::shared_ptr<QPromise<void>> promise = next->second;
        waiting.erase(next);
        promise->finish();
    }
};

ArrivalOrder::ArrivalOrder()
    : m_line(std::make_shared<Line>())
{
}

ArrivalOrder::~ArrivalOrder() = default;

ArrivalOrder::Place ArrivalOrder::arrive()
{
    const quint64 number = m_line->nextNumber++;
    m_line->open.insert(number);
    return Place(m_line, number);
}

ArrivalOrder::Place::Place(std::shared_ptr<Line> line, quint64 number)
    : m_line(std::move(line))
    , m_number(number)
{
}

ArrivalOrder::Place::Place(Place &&other) noexcept
    : m_line(std::move(other.m_line))
    , m_number(other.m_number)
{
}

ArrivalOrder::Place &ArrivalOrder::Place::operator=(Place &&other) noexcept
{
    if (this != &other) {
        leave();
        m_line = std::move(other.m_line);
        m_number = other.m_number;
    }
    return *this;
}

ArrivalOrder::Place::~Place()
{
    leave();
}

QCoro::Task<> ArrivalOrder::Place::turn()
{
    if (!m_line || m_line->isFirst(m_number))
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_line->waiting[m_number] = promise;
    const QFuture<void> future = promise->future();
    co_await future;
}

void ArrivalOrder::Place::leave()
{
    // Emptying m_line first makes a second leave(), or the destructor of a moved-from place, do
    // nothing.
    if (const std::shared_ptr<Line> line = std::exchange(m_line, nullptr))
        line->leave(m_number);
}
