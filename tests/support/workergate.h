#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds every thread of the global thread pool until opened, so that work handed to a worker
// waits for as long as a test likes (and runs once the gate opens). Closed from construction.
class WorkerGate
{
public:
    WorkerGate()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            QThreadPool::globalInstance()->start([state = m_state] {
                state->holding.release();
                state->open.acquire();
                state->left.release();
            });
        }
        m_state->holding.acquire(m_threads);
    }
    ~WorkerGate()
    {
        open();
        m_state->left.acquire(m_threads);
    }
    WorkerGate(const WorkerGate &) = delete;
    WorkerGate &operator=(const WorkerGate &) = delete;

    void open()
    {
        if (!std::exchange(m_opened, true))
            m_state->open.release(m_threads);
    }

private:
    struct State {
        QSemaphore holding;
        QSemaphore open;
        QSemaphore left;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    int m_threads;
    bool m_opened = false;
};
