#include "desktopnotifier.h"

#include "platform.h"

#include <QWindow>

DesktopNotifier::DesktopNotifier(QString busName, QObject *parent)
    : QObject(parent)
    , m_busName(std::move(busName))
{
}

DesktopNotifier::~DesktopNotifier() = default;

DesktopNotifier *DesktopNotifier::instance()
{
    static DesktopNotifier *notifier = new DesktopNotifier();
    return notifier;
}

void DesktopNotifier::setWindow(QWindow *window)
{
    m_window = window;
}

void DesktopNotifier::noticeUnlessActive(const QString &text)
{
    // Without a window there is nothing a click could bring back.
    if (!m_window || m_window->isActive())
        return;
    notice(text);
}

void DesktopNotifier::actionInvoked(uint id, const QString &action)
{
    // The service announces every program's notices: only ours, clicked on, count.
    if (!m_shown.contains(id) || action != QLatin1String("default"))
        return;
    Platform::bringToFront(m_window);
    Q_EMIT activated();
}

void DesktopNotifier::notificationClosed(uint id, uint)
{
    if (m_shown.remove(id))
        Q_EMIT closed(id);
}
