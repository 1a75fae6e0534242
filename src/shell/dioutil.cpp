#include "dioutil.h"

#include "curlupload.h"
#include "deletelater.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

namespace {

const QByteArray kJsonType = QByteArrayLiteral("application/json");

bool isJsonMediaType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

// Parses any JSON text, scalars included (QJsonDocument alone takes only objects and arrays).
std::optional<QJsonValue> parseJson(QByteArrayView utf8)
{
    QByteArray wrapped;
    wrapped.reserve(utf8.size() + 2);
    wrapped.append('[').append(utf8).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

// Error texts never quote the address: some peers carry credentials in the query.
QString describeNetworkError(QNetworkReply::NetworkError code)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return QStringLiteral("Network error: %1").arg(QString::fromLatin1(name ? name : "UnknownNetworkError"));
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
        const std::optional<QJsonValue> json
            = bytes.isValidUtf8() ? parseJson(bytes) : parseJson(QString::fromUtf8(bytes).toUtf8());
        if (json) {
            reply.isJson = true;
            reply.json = *json;
            return;
        }
    }
    reply.text = QString::fromUtf8(bytes);
}

DioUtil::DioUtil(DioOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_nam(new QNetworkAccessManager(this))
{
}

DioUtil::~DioUtil() = default;

DioUtil *DioUtil::getInstance()
{
    static DioUtil *instance = new DioUtil();
    return instance;
}

QNetworkRequest DioUtil::makeRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    // No cookies: one peer's cookie must not travel with other requests or reach the next account.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto &[name, value] : m_options.headers)
        request.setRawHeader(name, value);
    return request;
}

QCoro::Task<HttpReply> DioUtil::get(QUrl url, BodyDecoding decoding)
{
    co_return co_await finish(m_nam->get(makeRequest(url)), decoding);
}

QCoro::Task<HttpReply> DioUtil::post(QUrl url, JsonMembers data)
{
    QNetworkRequest request = makeRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, kJsonType);
    co_return co_await finish(m_nam->post(request, serializeJsonMembers(data)));
}

QCoro::Task<HttpReply> DioUtil::post(QUrl url, MultipartForm form, Progress onUploadProgress)
{
    // Not through Qt's HTTP layer, which may send the body a second time (see curlUpload).
    co_return co_await curlUpload(std::move(url), m_options, std::move(form), std::move(onUploadProgress));
}

QCoro::Task<HttpReply> DioUtil::deleteResource(QUrl url)
{
    QNetworkRequest request = makeRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, kJsonType);
    co_return co_await finish(m_nam->deleteResource(request));
}

QCoro::Task<HttpReply> DioUtil::finish(QNetworkReply *reply, BodyDecoding decoding)
{
    LaterPtr<QNetworkReply> guard(reply);

    // Qt's transfer timeout is one inactivity timer for connecting and receiving alike, and
    // reports like a user abort; two timers of our own keep the two limits and their causes apart.
    HttpError::Limit fired = HttpError::Limit::None;
    QTimer connectTimer;
    QTimer receiveTimer;
    connectTimer.setSingleShot(true);
    receiveTimer.setSingleShot(true);
    connect(&connectTimer, &QTimer::timeout, reply, [&fired, reply] {
        fired = HttpError::Limit::Connect;
        reply->abort();
    });
    connect(&receiveTimer, &QTimer::timeout, reply, [&fired, reply] {
        fired = HttpError::Limit::Receive;
        reply->abort();
    });
    const auto receiveLimit = m_options.receiveTimeout;
    // Any sign of a working connection ends the connect limit; any data restarts the receive limit.
    auto activity = [&connectTimer, &receiveTimer, receiveLimit] {
        connectTimer.stop();
        receiveTimer.start(receiveLimit);
    };
    connect(reply, &QNetworkReply::requestSent, &receiveTimer, activity);
    connect(reply, &QNetworkReply::metaDataChanged, &receiveTimer, activity);
    connect(reply, &QNetworkReply::readyRead, &receiveTimer, activity);
    connect(reply, &QNetworkReply::uploadProgress, &receiveTimer, [activity](qint64 sent, qint64) {
        if (sent > 0)
            activity();
    });
    connectTimer.start(m_options.connectTimeout);

    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    connectTimer.stop();
    receiveTimer.stop();

    HttpReply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.headers = reply->rawHeaderPairs();

    const bool statusOk = out.status >= 200 && out.status <= 299;
    if (fired != HttpError::Limit::None) {
        out.error = HttpError::timedOut(fired, out.status);
        co_return out;
    }
    if (out.status != 0 && !statusOk) {
        out.error = HttpError::badStatus(out.status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        co_return out;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError;
        out.error = HttpError{cancelled ? HttpError::Kind::Cancelled : HttpError::Kind::Connection, out.status,
                              describeNetworkError(reply->error())};
        co_return out;
    }
    if (!statusOk) {
        out.error = HttpError::badStatus(out.status, {});
        co_return out;
    }

    out.encodedBody = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (decoding == BodyDecoding::OnArrival)
        decodeReplyBody(out);
    co_return out;
}

void decodeReplyBody(HttpReply &reply)
{
    const QByteArray body = std::exchange(reply.encodedBody, QByteArray());
    decodeReplyBody(reply, reply.contentType, body);
}
