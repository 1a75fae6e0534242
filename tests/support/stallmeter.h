#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// Measures the longest time the event loop went without turning: a precise 1 ms timer notes
// each turn, and the longest gap between two, less the timer's own millisecond, is the stall.
class StallMeter
{
public:
    StallMeter()
    {
        m_clock.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_lastTick);
            m_lastTick = now;
        });
    }

    void start()
    {
        m_longest = 0;
        m_lastTick = m_clock.nsecsElapsed();
        m_ticker.start();
    }

    // The longest stall since start(), in milliseconds.
    double stop()
    {
        m_ticker.stop();
        return double(m_longest) / 1e6 - 1.0;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
};
