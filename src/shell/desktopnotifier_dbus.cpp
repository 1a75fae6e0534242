// The freedesktop notification service (org.freedesktop.Notifications) over D-Bus.
#include "desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Shown until the user dismisses it (or the service decides otherwise).
constexpr int kServerDecides = -1;
} // namespace

// Nothing beyond the common part: no platform state is ever made.
struct DesktopNotifier::Native {};

void DesktopNotifier::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

static QDBusConnection busOf(const QString &name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

bool DesktopNotifier::subscribe()
{
    if (m_subscribed)
        return true;
    QDBusConnection bus = busOf(m_busName);
    if (!bus.isConnected())
        return false;
    m_subscribed = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                               SLOT(actionInvoked(uint, QString)))
                   && bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                                  SLOT(notificationClosed(uint, uint)));
    return m_subscribed;
}

void DesktopNotifier::notice(const QString &text)
{
    if (!subscribe())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString application = QGuiApplication::desktopFileName();
    // The text goes in the summary, which services draw as plain text (the body may be markup).
    call << QGuiApplication::applicationDisplayName() << uint(0) << application << text << QString()
         << QStringList {QStringLiteral("default"), QStringLiteral("打开")}
         << QVariantMap {{QStringLiteral("desktop-entry"), application}} << kServerDecides;
    // Asynchronous: a slow or missing service never holds up the window.
    auto *watcher = new QDBusPendingCallWatcher(busOf(m_busName).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            qWarning("No desktop notice: %s", qPrintable(reply.error().message()));
            return;
        }
        m_shown.insert(reply.value());
        Q_EMIT shown(reply.value());
    });
}
