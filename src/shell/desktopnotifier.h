#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWindow>

#include <memory>

// A notice on the desktop, outside the window, for something that ended while the user was in
// another program: through the freedesktop notification service over D-Bus on Linux, as the
// notification area's balloon on Windows (which Windows 10 and later show as a toast); elsewhere
// nothing. Clicking the notice brings the window to the front. Nothing is sent to any server.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    // busName: the name of a D-Bus connection already made (QDBusConnection::connectToBus); ""
    // for the session bus (unused on Windows). Nothing connects before the first notice.
    explicit DesktopNotifier(QString busName = {}, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    static DesktopNotifier *instance();

    // The window the notices stand for.
    void setWindow(QWindow *window);
    QWindow *window() const { return m_window; }

    // Shows text (one line, plain) while the window is there but not the active one.
    void noticeUnlessActive(const QString &text);
    void notice(const QString &text);

Q_SIGNALS:
    // A notice was clicked and the window brought to the front.
    void activated();
    // The notification service took a notice (its id there); for those who wait for it.
    void shown(uint id);
    // The notice was dismissed or timed out.
    void closed(uint id);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    bool subscribe();

    // What the platform's notices need beyond the above (Windows: the notification area's icon
    // and the hidden window that receives its clicks).
    struct Native;
    struct NativeDeleter {
        void operator()(Native *native) const;
    };
    std::unique_ptr<Native, NativeDeleter> m_native;

    QString m_busName;
    QPointer<QWindow> m_window;
    bool m_subscribed = false;
    QSet<uint> m_shown;
};
