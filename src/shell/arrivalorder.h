#pragma once

#include <QCoroTask>

#include <memory>

// Keeps the results of overlapping requests in the order their replies reached the event loop,
// although the results may be ready out of that order (a large reply is read on a worker, a
// small one at once). A caller takes a place the moment its reply arrives, prepares its result,
// waits for its turn, applies the result and leaves; so the reply that arrives last still wins.
class ArrivalOrder
{
    struct Line;

public:
    class Place
    {
    public:
        Place() = default;
        Place(Place &&other) noexcept;
        Place &operator=(Place &&other) noexcept;
        ~Place();

        // Completes once every place taken before this one has been left; at once when none is
        // open, otherwise from the event loop.
        QCoro::Task<> turn();
        // Hands the turn on. Destroying the place leaves it too.
        void leave();

    private:
        friend class ArrivalOrder;
        Place(std::shared_ptr<Line> line, quint64 number);

        std::shared_ptr<Line> m_line;
        quint64 m_number = 0;
    };

    ArrivalOrder();
    ~ArrivalOrder();

    // A new place at the end of the line.
    Place arrive();

private:
    // Shared with the places: a place may outlive the object that gave it out.
    std::shared_ptr<Line> m_line;
};
