/*
 * Accepts connections, cuts the incoming bytes into HTTP requests and answers each from a script.
 * Every socket has a Connection in m_connections that gathers bytes until the headers and then the
 * body are complete; onReadyRead() then records the request, emits requestReceived() and calls
 * respond(). The Connection lives until the socket disconnects, and a request left half read at
 * that point goes to the aborted list instead. Since signals and replies can end a connection in
 * the middle of this, sockets are looked up in the hash again rather than trusted to be there.
 */
#include "testserver.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

// Parsing state of one socket. buffer holds bytes not yet assigned to a request; bytesRead counts
// what was taken under a read limit, across requests.
struct TestServer::Connection {
    QByteArray buffer;
    bool headersDone = false;
    qint64 contentLength = 0;
    qint64 bytesRead = 0;
    RecordedRequest request;
};

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // An absent header and an empty one both come back empty; hasHeader() tells them apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::path() const
{
    // The target is only path and query, so a dummy scheme and host make it a full URL to parse:
    // "/a%20b?x=1" gives "/a b".
    return QUrl::fromEncoded("http://x" + target).path();
}

QString RecordedRequest::query(const QString &name) const
{
    const QUrl url = QUrl::fromEncoded("http://x" + target);
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

ScriptedReply ScriptedReply::json(const QByteArray &body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::text(const QByteArray &body, QByteArray contentType)
{
    ScriptedReply reply;
    reply.body = body;
    reply.contentType = std::move(contentType);
    return reply;
}

ScriptedReply ScriptedReply::never()
{
    ScriptedReply reply;
    reply.mode = Mode::Never;
    return reply;
}

ScriptedReply ScriptedReply::drop()
{
    ScriptedReply reply;
    reply.mode = Mode::Drop;
    return reply;
}

TestServer::TestServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestServer::onNewConnection);
}

TestServer::~TestServer()
{
    // Frees only the parsing records. The sockets are children of the QTcpServer, which is a child
    // of this object.
    qDeleteAll(m_connections);
}

bool TestServer::listen(const QHostAddress &address)
{
    // Port 0 lets the system choose a free port, so servers can run side by side. port() and the
    // URLs are of use only after this succeeds.
    return m_server->listen(address, 0);
}

quint16 TestServer::port() const
{
    return m_server->serverPort();
}

QString TestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl TestServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

void TestServer::enqueue(const ScriptedReply &reply)
{
    m_queue.append(reply);
}

void TestServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void TestServer::setDefaultReply(const ScriptedReply &reply)
{
    m_default = reply;
}

void TestServer::setKeepBodies(bool keep)
{
    m_keepBodies = keep;
}

void TestServer::setReadLimit(qint64 bytes)
{
    m_readLimit = bytes;
    // A limit caps the socket buffers only of connections accepted after it is set. Lifting it has
    // to reach the open ones too, where 0 means an unlimited buffer.
    if (bytes >= 0)
        return;
    for (QTcpSocket *socket : m_connections.keys()) {
        socket->setReadBufferSize(0);
        // What the socket holds already raises no new signal: read it from the loop.
        QMetaObject::invokeMethod(this, [this, socket] { onReadyRead(socket); }, Qt::QueuedConnection);
    }
}

QUrl TestServer::refusingUrl(const QString &pathAndQuery)
{
    // Borrows a free port from the system and gives it back, so the URL points at a port that had
    // no other listener. The result is an empty URL if no port could be had.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
}

void TestServer::onNewConnection()
{
    // One newConnection() signal may stand for several waiting connections.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Qt would otherwise take everything the kernel holds into memory of its own, and the
        // client's bytes would never stop moving.
        if (m_readLimit >= 0)
            socket->setReadBufferSize(qMax<qint64>(1, m_readLimit));
        m_connections.insert(socket, new Connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // What arrived before the end is still to be read.
            if (socket->isOpen() && m_connections.contains(socket))
                onReadyRead(socket);
            // Taken out of the hash before the signal, so that slots no longer see this connection
            // as open. headersDone is still set only if a body was being read.
            Connection *c = m_connections.take(socket);
            if (c && c->headersDone) {
                m_aborted.append(c->request);
                Q_EMIT requestAborted(c->request);
            }
            delete c;
            // The socket is still emitting its own signal, so it cannot be deleted at once.
            socket->deleteLater();
        });
    }
}

void TestServer::onReadyRead(QTcpSocket *socket)
{
    Connection *c = m_connections.value(socket);
    if (!c)
        return;
    if (m_readLimit < 0) {
        c->buffer += socket->readAll();
    } else {
        // With a limit of 100 and 60 bytes read, at most 40 more are taken, and after that none;
        // the rest stays in the socket and holds up the client.
        const QByteArray taken = socket->read(qMax<qint64>(0, m_readLimit - c->bytesRead));
        c->bytesRead += taken.size();
        c->buffer += taken;
    }
    // One read may bring part of a request or several in a row, so this runs until the buffer
    // holds no complete one. State in the Connection carries over to the next read.
    for (;;) {
        if (!c->headersDone) {
            const qsizetype end = c->buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = c->buffer.left(end).split('\n');
            c->buffer.remove(0, end + 4);
            c->request = RecordedRequest{};
            // value() gives an empty string for a missing part, so a malformed request line is
            // recorded with gaps.
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            c->request.method = requestLine.value(0);
            c->request.target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    c->request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            // Without this header the length is 0, and the request is complete at the end of its
            // headers.
            c->contentLength = c->request.header("Content-Length").toLongLong();
            c->headersDone = true;
        }
        const qint64 missing = c->contentLength - c->request.bodyLength;
        // Takes no more than this request's body. With a length of 10, a first read of 4 leaves 6
        // missing; if 8 bytes follow, 6 are taken and 2 stay as the start of the next request.
        const qint64 take = qMin<qint64>(missing, c->buffer.size());
        if (m_keepBodies)
            c->request.body += c->buffer.left(take);
        c->request.bodyLength += take;
        c->buffer.remove(0, take);
        if (c->request.bodyLength < c->contentLength)
            return;
        // Cleared before answering, so that a connection dropped by the script is not reported as
        // an aborted request. The copy below is needed because c may be deleted while respond()
        // runs.
        c->headersDone = false;
        const RecordedRequest request = c->request;
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        respond(socket, request);
        // A dropped reply aborts the socket, whose disconnection deletes its connection.
        c = m_connections.value(socket);
        if (!c || c->buffer.isEmpty())
            return;
    }
}

void TestServer::respond(QTcpSocket *socket, const RecordedRequest &request)
{
    // A queued reply is used up by one request; the handler is called only when the queue is
    // empty.
    ScriptedReply reply = !m_queue.isEmpty() ? m_queue.takeFirst() : m_handler ? m_handler(request) : m_default;
    // Nothing is written and the socket stays open, so the client waits until it gives up.
    if (reply.mode == ScriptedReply::Mode::Never)
        return;
    // Holds its own copy of the reply, as it may run after this function has returned.
    auto send = [socket, reply]() {
        if (reply.mode == ScriptedReply::Mode::Drop) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto &[name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        // The connection is left open after the reply, so the length is what tells the client
        // where the body ends.
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        out += reply.body;
        socket->write(out);
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}
