#include "tipstate.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// One filter for all tips: it tells them of every press, key and wheel turn the program gets.
class UserInputWatch : public QObject
{
    Q_OBJECT
public:
    static UserInputWatch *instance()
    {
        static UserInputWatch *watch = [] {
            auto *created = new UserInputWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(created);
            return created;
        }();
        return watch;
    }

Q_SIGNALS:
    void userInput();

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            Q_EMIT userInput();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace

TipState::TipState(QObject *parent)
    : QObject(parent)
{
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelayMilliseconds);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] { setShown(m_focused); });
    connect(UserInputWatch::instance(), &UserInputWatch::userInput, this, &TipState::dismiss);
}

void TipState::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    // The pointer coming to rest on the control shows the tip again after a click hid it.
    if (hovered)
        setShown(true);
    else if (!m_focusTimer.isActive())
        setShown(false);
}

void TipState::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
    if (focused) {
        m_focusTimer.start();
    } else {
        m_focusTimer.stop();
        if (!m_hovered)
            setShown(false);
    }
}

void TipState::setFocusDelay(int milliseconds)
{
    if (m_focusTimer.interval() == milliseconds)
        return;
    m_focusTimer.setInterval(milliseconds);
    Q_EMIT focusDelayChanged();
}

void TipState::dismiss()
{
    // The key that brings the keyboard to a control is seen here before the focus moves, so
    // that control's delay starts after this.
    m_focusTimer.stop();
    setShown(false);
}

void TipState::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

#include "tipstate.moc"
