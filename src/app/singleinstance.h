#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user. The first start listens on a local socket (a Unix socket in
// the user's runtime folder, a named pipe on Windows); a later start asks that one to come to
// the front and ends, before it has opened the settings or the credential store, so two runs
// never share the settings file, the token renewal or the stored passwords. Nothing is left on
// disk that could block a start: a socket a crashed run left behind takes no connection, and
// it is then removed and listened on again. On Windows, where two servers may listen on one
// pipe name, a named mutex (dropped by the system with its process) decides which start runs.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The user's own name: in the runtime folder (user-only) on Unix; on Windows, where pipes
    // are one namespace for the machine, a name derived from the user's profile.
    static QString defaultServerName();

    // True when this process is the one to run (it listens from now on); false when a running
    // one was found and asked to come to the front.
    bool claim();
    QString serverName() const { return m_name; }

    // How long a later start waits for the running one to take its request.
    static constexpr int kWaitMilliseconds = 3000;

Q_SIGNALS:
    // A later start asked for the window.
    void activationRequested();

private:
    bool askRunningOne() const;
    bool holdName();
    bool listen();
    void serveConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
    // Windows: the named mutex this run holds while it runs.
    Qt::HANDLE m_held = nullptr;
};
