/*
 * Keeps one-shot timers in a table keyed by handle and opens addresses in the system browser
 * through a coroutine. The forms that take a script value wrap the C++ ones and check that it is
 * callable before calling it. A timer leaves m_timers when it fires or when clearTimeout takes it,
 * whichever comes first, and that side disposes of it.
 */
#include "platform.h"

#include "nextturn.h"

#include <QDesktopServices>
#include <QJSEngine>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>

Platform::Platform(QObject *parent)
    : QObject(parent)
{
}

Platform *Platform::instance()
{
    static Platform *platform = new Platform();
    return platform;
}

Platform *Platform::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise own the returned object and delete it, leaving instance() with a
    // dangling pointer.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

bool Platform::isDesktop()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || (defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID))
    return true;
#else
    return false;
#endif
}

int Platform::setTimeout(std::function<void()> callback, int milliseconds)
{
    const int handle = m_nextHandle++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // Qt's default coarse timers may fire up to 5% early: a 1000 ms wait would end after 950.
    timer->setTimerType(Qt::PreciseTimer);
    // The handle is dropped before the callback runs, so clearing it from inside the callback
    // finds nothing. The timer is still emitting timeout here, hence deleteLater instead of
    // delete.
    connect(timer, &QTimer::timeout, this, [this, handle, timer, callback = std::move(callback)] {
        m_timers.remove(handle);
        timer->deleteLater();
        if (callback)
            callback();
    });
    m_timers.insert(handle, timer);
    timer->start(milliseconds);
    return handle;
}

int Platform::setTimeout(const QJSValue &callback, int milliseconds)
{
    return setTimeout([callback]() mutable {
        if (callback.isCallable())
            callback.call();
    }, milliseconds);
}

void Platform::clearTimeout(int handle)
{
    // take() gives null for a handle that is not in the table. The timer lives on until its
    // deferred deletion, so it is stopped first to keep it from firing meanwhile.
    if (QTimer *timer = m_timers.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}

QString Platform::shownAddress(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype query = text.indexOf(u'?');
    return query < 0 ? text : text.left(query);
}

bool Platform::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

// The address is taken by value because the coroutine suspends before using it, when a caller's
// reference might already be gone.
QCoro::Task<LaunchResult> Platform::launcherToWeb(QUrl url)
{
    // Answer on a later turn of the event loop, like a real system query would.
    co_await nextTurn();
    if (!url.isValid() || url.scheme().isEmpty())
        co_return LaunchResult{QStringLiteral("Could not launch ") + shownAddress(url)};
    if (!QDesktopServices::openUrl(url))
        co_return LaunchResult{QStringLiteral("Launch failed: ") + shownAddress(url)};
    co_return LaunchResult{};
}

void Platform::launchUrl(const QUrl &url, const QJSValue &onDone)
{
    launcherToWeb(url).then([onDone](const LaunchResult &result) mutable {
        if (onDone.isCallable())
            onDone.call({QJSValue(result.error)});
    });
}

void Platform::bringToFront(QWindow *window)
{
    if (!window)
        return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}
