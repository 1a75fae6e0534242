#pragma once

#include "httpreply.h"
#include "multipartform.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

// Members of a JSON object in the order they are to be sent (QJsonObject sorts them).
using JsonMembers = QList<std::pair<QString, QJsonValue>>;
QByteArray serializeJsonMembers(const JsonMembers &members);

// The body of a successful reply, read as UTF-8 (a leading byte-order mark skipped, malformed
// sequences replaced), then by its media type: JSON media types with a non-empty body that
// parses as JSON arrive as JSON, everything else as that text. Every transport uses this.
void decodeReplyBody(HttpReply &reply, const QByteArray &contentType, const QByteArray &body);

struct DioOptions {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds receiveTimeout{30000};
    // Headers sent with every request of this client (e.g. the transcription service's
    // "Authorization"); "Content-Type" is handled per request, never set here.
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// Stops one request at once when triggered: its connection is closed, whatever of it has gone
// out, and the request fails as HttpError::Kind::Cancelled. Triggered before the request
// starts, nothing is sent.
class TransferCancel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// The HTTP client. One shared instance carries the program's JSON requests; a caller that
// needs its own headers (the transcription client) makes a short-lived one. Every request goes
// over libcurl on a connection of its own and reaches the server at most once (see curlTransfer).
// No retry, no cookies, no redirects followed and no logging: a transport failure reaches the
// caller as HttpReply::error. The connect limit runs from the call; the receive limit from the
// connection, restarted by every byte that moves either way.
class DioUtil : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    explicit DioUtil(DioOptions options = {}, QObject *parent = nullptr);
    ~DioUtil() override;

    static DioUtil *getInstance();

    const DioOptions &options() const { return m_options; }

    // Who decodes the reply body: the client, as soon as the reply is in, or the caller, with
    // decodeReplyBody (so that a large body can be decoded away from the event loop).
    enum class BodyDecoding { OnArrival, ByCaller };

    QCoro::Task<HttpReply> get(QUrl url, BodyDecoding decoding = BodyDecoding::OnArrival);
    // A JSON object body with its members in the given order, "Content-Type: application/json".
    QCoro::Task<HttpReply> post(QUrl url, JsonMembers data);
    // multipart/form-data; the form's files must be open (MultipartForm::openFiles). Progress
    // reports body bytes sent; cancel, when given, stops the upload.
    QCoro::Task<HttpReply> post(
        QUrl url, MultipartForm form, Progress onUploadProgress = {}, TransferCancel *cancel = nullptr);
    // DELETE without a body; like POST it carries "Content-Type: application/json".
    QCoro::Task<HttpReply> deleteResource(QUrl url);

Q_SIGNALS:
    // A request of this client has ended, and the code awaiting it has run on to its next wait
    // (or its end): emitted from the event loop right after. For whoever must know that a
    // sequence has gone as far as it goes without a reply of its own to watch.
    void requestEnded();

private:
    DioOptions m_options;
};
