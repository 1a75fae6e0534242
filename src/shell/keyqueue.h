#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

// Runs operations on one key one after another, in the order they were started.
class KeyGate : public QObject
{
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

class KeyQueue
{
public:
    // Held for the duration of one operation; releasing it lets the next operation on the key go.
    class Ticket
    {
    public:
        explicit Ticket(std::shared_ptr<KeyGate> gate) : m_gate(std::move(gate)) {}
        Ticket(Ticket &&) noexcept = default;
        Ticket &operator=(Ticket &&) noexcept = default;
        ~Ticket()
        {
            if (m_gate)
                m_gate->open();
        }

    private:
        std::shared_ptr<KeyGate> m_gate;
    };

    QCoro::Task<Ticket> acquire(QString key);

private:
    QHash<QString, std::shared_ptr<KeyGate>> m_tails;
};
