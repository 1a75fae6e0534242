#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWindow>

// A notice on the desktop, outside the window, for something that ended while the user was in
// another program: through the freedesktop notification service over D-Bus on Linux; on other
// systems it shows nothing yet. Clicking the notice brings the window to the front. Nothing is
// sent to any server.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    // busName: the name of a D-Bus connection already made (QDBusConnection::connectToBus); ""
    // for the session bus. Nothing connects before the first notice.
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

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    bool subscribe();

    QString m_busName;
    QPointer<QWindow> m_window;
    bool m_subscribed = false;
    QSet<uint> m_shown;
};
