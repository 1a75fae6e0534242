#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

// One request as the test server received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;      // empty when the server was told not to keep bodies
    qint64 bodyLength = 0; // bytes received for the body

    QByteArray header(const QByteArray &name) const; // case-insensitive; first match
    bool hasHeader(const QByteArray &name) const;
    QString path() const;  // decoded path without the query
    QString query(const QString &name) const; // decoded query value
};

// What the server does with a request.
struct ScriptedReply {
    enum class Mode { Answer, Never, Drop };
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    Mode mode = Mode::Answer;

    static ScriptedReply json(const QByteArray &body, int status = 200);
    static ScriptedReply text(const QByteArray &body, QByteArray contentType = "text/plain; charset=utf-8");
    static ScriptedReply never();
    static ScriptedReply drop();
};

// A scriptable HTTP/1.1 server on loopback for tests: records every request and answers with
// a chosen status, media type and body, after a delay, never, or by dropping the connection.
class TestServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;

    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path
    QString baseUrl() const;
    QUrl url(const QString &pathAndQuery = {}) const;

    // Replies in queue order first, then the handler, then the default reply.
    void enqueue(const ScriptedReply &reply);
    void setHandler(Handler handler);
    void setDefaultReply(const ScriptedReply &reply);
    // Large uploads: count body bytes without keeping them.
    void setKeepBodies(bool keep);
    // A peer that stops taking data: each connection is read up to this many bytes (headers
    // included), then no more (what the client sends after that fills the sockets' buffers
    // and then stalls). -1, the default, reads everything; set back to -1, the open
    // connections are read on.
    void setReadLimit(qint64 bytes);
    // The address of a port on loopback where nothing listens: connecting is refused.
    static QUrl refusingUrl(const QString &pathAndQuery = {});

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // The recorded requests whose path is path, in arrival order.
    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_requests) {
            if (request.path() == path)
                found.append(request);
        }
        return found;
    }
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }
    // Connections the clients have not closed yet (a reply may still be on its way to them).
    int openConnections() const { return int(m_connections.size()); }
    // Requests whose connection closed after their headers and before the whole body: cut off
    // by the client. They are not among requests().
    const QList<RecordedRequest> &abortedRequests() const { return m_aborted; }

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);
    void requestAborted(const RecordedRequest &request);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const RecordedRequest &request);

    QTcpServer *m_server;
    QList<ScriptedReply> m_queue;
    Handler m_handler;
    ScriptedReply m_default = ScriptedReply::json("{}");
    bool m_keepBodies = true;
    qint64 m_readLimit = -1;
    QList<RecordedRequest> m_requests;
    QList<RecordedRequest> m_aborted;
    QHash<QTcpSocket *, Connection *> m_connections;
};
Q_DECLARE_METATYPE(ScriptedReply)
