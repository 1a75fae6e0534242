#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kTaken = QByteArrayLiteral("ok\n");
constexpr qint64 kLongestRequest = 64;
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_name(std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_WIN
    if (m_held)
        CloseHandle(m_held);
#endif
}

QString SingleInstance::defaultServerName()
{
    const QString base = QStringLiteral(TALLYRA_APP_ID);
    const QByteArray profile = QDir::homePath().toLower().toUtf8();
    const QString hashed = base + QLatin1Char('-')
                           + QString::fromLatin1(QCryptographicHash::hash(profile, QCryptographicHash::Sha256).toHex().left(24));
#ifdef Q_OS_WIN
    return hashed;
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? hashed : QDir(runtime).filePath(base + QLatin1String(".instance"));
#endif
}

bool SingleInstance::askRunningOne() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kWaitMilliseconds))
        return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(kWaitMilliseconds);
    // Whether or not it answers in time, the running one holds the settings: this one ends.
    socket.waitForReadyRead(kWaitMilliseconds);
    return true;
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        // Only the same user may connect (the socket's mode on Unix, the pipe's ACL on Windows).
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    }
    return m_server->listen(m_name);
}

// True when no other run holds the name. Only Windows needs this: a Unix socket's name takes
// one server.
bool SingleInstance::holdName()
{
#ifdef Q_OS_WIN
    if (m_held)
        return true;
    // One name per user's session; a backslash would name a namespace.
    const QString name = QLatin1String("Local\\") + QString(m_name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!mutex)
        return true; // cannot tell: the pipe below still catches most later starts
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    m_held = mutex;
#endif
    return true;
}

bool SingleInstance::claim()
{
    if (!holdName()) {
        // Another run holds the name; it may still be starting, so its pipe may come later.
        constexpr int kTry = 100;
        for (int waited = 0; waited < kWaitMilliseconds && !askRunningOne(); waited += kTry)
            QThread::msleep(kTry);
        return false;
    }
    if (askRunningOne())
        return false;
    if (listen())
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Either a run that started at the same moment listens now, or a crashed run left its
        // socket behind: only the first takes a connection.
        if (askRunningOne())
            return false;
        QLocalServer::removeServer(m_name);
        if (listen())
            return true;
    }
    // Without the socket the program still starts: a second start is then not caught.
    qWarning("Cannot listen for later starts on %s: %s", qPrintable(m_name), qPrintable(m_server->errorString()));
    return true;
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Anything that is not our one request is dropped.
                if (socket->bytesAvailable() > kLongestRequest)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(kLongestRequest);
            if (request == kActivate) {
                socket->write(kTaken);
                socket->flush();
                Q_EMIT activationRequested();
            }
            socket->disconnectFromServer();
        });
    }
}
