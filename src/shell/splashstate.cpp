/*
 * Waits a short pause, then reads the stored user name and token one after the other and pushes
 * the route they call for. The pause starts at once through jump(), or after a window's next frame
 * through jumpWhenShown(). An empty route pushes nothing.
 */
#include "splashstate.h"

#include "navigator.h"
#include "platform.h"
#include "preferences.h"

#include <QPointer>
#include <QQuickWindow>

SplashState::~SplashState()
{
    Platform::instance()->clearTimeout(m_timer);
}

void SplashState::jump()
{
    // The guard lets the callback notice that this object was destroyed before the pause ended.
    QPointer<SplashState> self(this);
    m_timer = Platform::instance()->setTimeout([self] {
        if (!self)
            return;
        Platform::instance()->clearTimeout(self->m_timer);
        startRoute(Preferences::instance()).then([](const QString &route) {
            if (!route.isEmpty())
                Navigator::instance()->push(route);
        });
    }, kDelayMs);
}

void SplashState::jumpWhenShown(QQuickWindow *window)
{
    // Without a window there is no frame to wait for, so the pause starts now.
    if (!window) {
        jump();
        return;
    }
    // frameSwapped comes from the render thread; the pause starts on this one.
    connect(window, &QQuickWindow::frameSwapped, this, &SplashState::jump,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QCoro::Task<QString> SplashState::startRoute(Preferences *preferences)
{
    const StoredValue<QString> userName = co_await preferences->getUserName();
    if (!userName.ok())
        co_return QString();
    const StoredValue<QString> token = co_await preferences->getToken();
    if (!token.ok())
        co_return QString();
    co_return (!userName.value.isEmpty() && !token.value.isEmpty()) ? QStringLiteral("/home")
                                                                     : QStringLiteral("/login");
}
