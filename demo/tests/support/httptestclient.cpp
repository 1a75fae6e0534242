/*
 * Sends test requests through one QNetworkAccessManager and turns its asynchronous replies into
 * plain values. The request methods differ only in how they build the request; they all end in
 * finish(), which waits for the reply, copies it into an HttpReply and schedules its deletion. The
 * remaining code makes upload payloads: a device that computes its bytes while being read, and
 * small WAV and PNG byte arrays.
 */
#include "httptestclient.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtEndian>

namespace {
constexpr int kReplyTimeoutMs = 120000;

QNetworkRequest makeRequest(const QString &url, const RawHeaders &headers)
{
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}
} // namespace

QByteArray HttpReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonObject HttpReply::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FormPart FormPart::text(const QByteArray &name, const QByteArray &value)
{
    return FormPart{name, value, {}, {}, nullptr};
}

FormPart FormPart::file(const QByteArray &name, const QByteArray &fileName, const QByteArray &content)
{
    return FormPart{name, content, fileName, {}, nullptr};
}

HttpTestClient::HttpTestClient()
{
    // Requests go straight to the server, whatever proxy the system has configured.
    manager_.setProxy(QNetworkProxy::NoProxy);
}

HttpReply HttpTestClient::get(const QString &url, const RawHeaders &headers)
{
    return finish(manager_.get(makeRequest(url, headers)));
}

HttpReply HttpTestClient::post(const QString &url, const QByteArray &body,
                               const QByteArray &contentType, const RawHeaders &headers)
{
    QNetworkRequest request = makeRequest(url, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return finish(manager_.post(request, body));
}

HttpReply HttpTestClient::postForm(const QString &url, const QList<FormPart> &parts,
                                   const RawHeaders &headers)
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormPart &part : parts) {
        QHttpPart httpPart;
        QByteArray disposition = "form-data; name=\"" + part.name + '"';
        // The test is for null, not empty: a file name of "" still makes a file part, while text()
        // leaves the name null.
        if (!part.fileName.isNull()) {
            disposition += "; filename=\"" + part.fileName + '"';
            httpPart.setRawHeader("Content-Type", "application/octet-stream");
        }
        httpPart.setRawHeader("Content-Disposition", disposition);
        for (const auto &[name, value] : part.extraHeaders)
            httpPart.setRawHeader(name, value);
        if (part.device)
            httpPart.setBodyDevice(part.device);
        else
            httpPart.setBody(part.content);
        multiPart->append(httpPart);
    }
    QNetworkReply *reply = manager_.post(makeRequest(url, headers), multiPart);
    // post() does not take ownership of the form, which must exist until the upload is over. As a
    // child of the reply it is deleted together with it.
    multiPart->setParent(reply);
    return finish(reply);
}

HttpReply HttpTestClient::send(const QByteArray &verb, const QString &url, const QByteArray &body,
                               const RawHeaders &headers)
{
    return finish(manager_.sendCustomRequest(makeRequest(url, headers), verb, body));
}

HttpReply HttpTestClient::finish(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished will not emit the signal again, so waiting for it would
    // last the full timeout. wait() runs an event loop, which lets the transfer proceed.
    if (!reply->isFinished() && !finished.wait(kReplyTimeoutMs))
        qWarning("HTTP request timed out");
    HttpReply result;
    // Without an HTTP answer the attribute is an invalid variant, and toInt() makes that 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return result;
}

GeneratedDevice::GeneratedDevice(qint64 size, QByteArray head)
    : size_(size)
    , head_(std::move(head))
{
    open(QIODevice::ReadOnly);
}

qint64 GeneratedDevice::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, size_ - pos());
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = pos() + i;
        // Each byte depends on its position alone, so reading a range again gives the same data.
        // After a 44-byte head, position 44 yields 'a' + 44 % 26, which is 's'.
        data[i] = at < head_.size() ? head_[at] : char('a' + at % 26);
    }
    return count;
}

QByteArray waveBytes(int seconds, int sampleRate)
{
    // Two bytes per sample, one channel. One second at 8000 Hz makes 16000 data bytes and an array
    // of 16044.
    const quint32 dataSize = quint32(seconds * sampleRate * 2);
    QByteArray bytes;
    auto put32 = [&bytes](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    auto put16 = [&bytes](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    };
    bytes.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk header make 36.
    put32(36 + dataSize);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate * 2));
    put16(2);
    put16(16);
    bytes.append("data");
    put32(dataSize);
    bytes.append(QByteArray(int(dataSize), '\0'));
    return bytes;
}

QByteArray pngBytes(int extraBytes)
{
    // The length is passed because the literal contains zero bytes, where the constructor would
    // otherwise stop.
    QByteArray bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < extraBytes; ++i)
        bytes.append(char(i * 37));
    return bytes;
}
