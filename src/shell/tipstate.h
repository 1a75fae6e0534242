#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// When a control's tooltip shows: at once while the pointer rests on the control, and a while
// after the keyboard reaches it. Any click, key or wheel turn anywhere in the program hides it
// until the pointer comes back or the keyboard comes to the control again, so a tip never
// stays over what the user is working on.
class TipState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(int focusDelay READ focusDelay WRITE setFocusDelay NOTIFY focusDelayChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    static constexpr int kFocusDelayMilliseconds = 1000;

    explicit TipState(QObject *parent = nullptr);

    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    int focusDelay() const { return m_focusTimer.interval(); }
    void setFocusDelay(int milliseconds);
    bool shown() const { return m_shown; }

Q_SIGNALS:
    void hoveredChanged();
    void focusedChanged();
    void focusDelayChanged();
    void shownChanged();

private:
    void dismiss();
    void setShown(bool shown);

    QTimer m_focusTimer;
    bool m_hovered = false;
    bool m_focused = false;
    bool m_shown = false;
};
