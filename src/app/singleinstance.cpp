#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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

SingleInstance::~SingleInstance() = default;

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

bool SingleInstance::claim()
{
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
