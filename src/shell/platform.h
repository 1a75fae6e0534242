#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;
class QTimer;
class QWindow;

// Outcome of opening an address in the browser: "" on success, else the failure text.
struct LaunchResult {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Timers, the desktop/mobile test and the browser launcher.
class Platform : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool desktop READ isDesktop CONSTANT)
    Q_PROPERTY(bool mobile READ isMobile CONSTANT)
public:
    static Platform *instance();
    static Platform *create(QQmlEngine *, QJSEngine *);

    static constexpr int kDefaultTimeout = 1000;

    Q_INVOKABLE static bool isDesktop();
    Q_INVOKABLE static bool isMobile() { return !isDesktop(); }

    // A one-shot timer on the event loop; returns its handle (never 0). It never fires before
    // its time has passed.
    int setTimeout(std::function<void()> callback, int milliseconds = kDefaultTimeout);
    Q_INVOKABLE int setTimeout(const QJSValue &callback, int milliseconds = kDefaultTimeout);
    // Cancels a pending timer; 0, unknown or already fired handles are ignored.
    Q_INVOKABLE void clearTimeout(int handle);

    // Opens url (unchanged) in the system browser. Failure texts show the address cut
    // before its first "?", so query values (tokens) never appear in them.
    static QCoro::Task<LaunchResult> launcherToWeb(QUrl url);
    // The same for QML: calls onDone(errorText) when finished ("" on success).
    Q_INVOKABLE void launchUrl(const QUrl &url, const QJSValue &onDone = {});

    // True for http and https addresses, the only ones opened from data received from peers.
    Q_INVOKABLE static bool isWebAddress(const QUrl &url);
    static QString shownAddress(const QUrl &url);

    // Shows the window in front, restored if it was minimised (maximised stays maximised), and
    // asks for the keyboard. The window system may only flash it where it keeps focus.
    static void bringToFront(QWindow *window);

private:
    explicit Platform(QObject *parent = nullptr);
    int m_nextHandle = 1;
    QHash<int, QTimer *> m_timers;
};
