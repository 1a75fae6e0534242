/*
 * Turns each HTTP call into a CurlRequest, hands it to send(), and converts the reply body to JSON
 * or text. The request methods differ only in what they put in the request; send() awaits the
 * transfer, decodes if asked to and then queues requestEnded(). Decoding moves the bytes out of
 * encodedBody, so a reply is decoded once, either here or by the caller.
 */
#include "dioutil.h"

#include "curltransfer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace {

const QByteArray kJsonType = QByteArrayLiteral("application/json");

bool isJsonMediaType(const QByteArray &contentType)
{
    // Parameters and case are dropped first: "Application/JSON; charset=utf-8" compares as
    // "application/json".
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

// Parses any JSON text, scalars included (QJsonDocument alone takes only objects and arrays).
std::optional<QJsonValue> parseJson(QByteArrayView utf8)
{
    // Wrapping in brackets makes any value an array: true becomes [true]. The size check then
    // rejects what only the brackets made valid: empty input gives 0 elements, and 1,2 gives 2.
    QByteArray wrapped;
    wrapped.reserve(utf8.size() + 2);
    wrapped.append('[').append(utf8).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

} // namespace

QByteArray serializeJsonMembers(const JsonMembers &members)
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += ',';
        // A one-element array serialises any value; strip its brackets.
        const QByteArray key = QJsonDocument(QJsonArray{members[i].first}).toJson(QJsonDocument::Compact);
        const QByteArray value = QJsonDocument(QJsonArray{members[i].second}).toJson(QJsonDocument::Compact);
        // The key a serialises as ["a"], 5 bytes; mid(1, 3) leaves "a" with its quotes and escapes
        // intact.
        out += key.mid(1, key.size() - 2) + ':' + value.mid(1, value.size() - 2);
    }
    out += '}';
    return out;
}

void decodeReplyBody(HttpReply &reply, const QByteArray &contentType, const QByteArray &body)
{
    // The body is UTF-8 text: a leading byte-order mark is no part of it, and malformed
    // sequences are replaced, so that one stray byte does not turn a JSON reply into text.
    QByteArrayView bytes = body;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (!bytes.isEmpty() && isJsonMediaType(contentType)) {
        // Only malformed input pays for the round trip through QString, which puts replacement
        // characters where the bad bytes were.
        const std::optional<QJsonValue> json
            = bytes.isValidUtf8() ? parseJson(bytes) : parseJson(QString::fromUtf8(bytes).toUtf8());
        if (json) {
            reply.isJson = true;
            reply.json = *json;
            return;
        }
    }
    // Also reached by a body labelled JSON that does not parse; it arrives as text and raises no
    // error.
    reply.text = QString::fromUtf8(bytes);
}

DioUtil::DioUtil(DioOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

DioUtil::~DioUtil() = default;

DioUtil *DioUtil::getInstance()
{
    static DioUtil *instance = new DioUtil();
    return instance;
}

namespace {

// dio is used again after the wait, so the client must outlive its requests.
QCoro::Task<HttpReply> send(DioUtil *dio, CurlRequest request, DioUtil::BodyDecoding decoding)
{
    HttpReply reply = co_await curlTransfer(std::move(request));
    if (reply.ok() && decoding == DioUtil::BodyDecoding::OnArrival)
        decodeReplyBody(reply);
    // Queued: delivered once the awaiting code, resumed by co_return, has reached its next wait.
    QMetaObject::invokeMethod(dio, &DioUtil::requestEnded, Qt::QueuedConnection);
    co_return reply;
}

} // namespace

QCoro::Task<HttpReply> DioUtil::get(QUrl url, BodyDecoding decoding)
{
    // The options are copied into the request, so it carries its own headers and limits.
    return send(this, CurlRequest {.method = "GET", .url = std::move(url), .options = m_options}, decoding);
}

QCoro::Task<HttpReply> DioUtil::post(QUrl url, JsonMembers data)
{
    return send(this, CurlRequest {.method = "POST",
                    .url = std::move(url),
                    .options = m_options,
                    .contentType = kJsonType,
                    .body = serializeJsonMembers(data)},
        BodyDecoding::OnArrival);
}

QCoro::Task<HttpReply> DioUtil::post(QUrl url, MultipartForm form, Progress onUploadProgress, TransferCancel *cancel)
{
    // CurlRequest keeps cancel in a QPointer, which turns null if the object is deleted first.
    return send(this, CurlRequest {.method = "POST",
                    .url = std::move(url),
                    .options = m_options,
                    .form = std::move(form),
                    .onUploadProgress = std::move(onUploadProgress),
                    .cancel = cancel},
        BodyDecoding::OnArrival);
}

QCoro::Task<HttpReply> DioUtil::deleteResource(QUrl url)
{
    return send(this, CurlRequest {.method = "DELETE", .url = std::move(url), .options = m_options, .contentType = kJsonType},
        BodyDecoding::OnArrival);
}

void decodeReplyBody(HttpReply &reply)
{
    // Emptying encodedBody lets the raw bytes go after decoding; a second call would decode an
    // empty body and overwrite text with it.
    const QByteArray body = std::exchange(reply.encodedBody, QByteArray());
    decodeReplyBody(reply, reply.contentType, body);
}
