#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpReply
{
    int status = 0; // 0: no HTTP answer at all
    QByteArray body;
    QByteArray contentType;
    RawHeaders headers;

    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const; // {} when the body is not a JSON object
    QString text() const { return QString::fromUtf8(body); }
};

// One part of a multipart/form-data body. A part with fileName set is a file part.
struct FormPart
{
    QByteArray name;
    QByteArray content;
    QByteArray fileName;
    RawHeaders extraHeaders;
    QIODevice *device = nullptr; // streamed instead of content when set (not owned)

    static FormPart text(const QByteArray &name, const QByteArray &value);
    static FormPart file(const QByteArray &name, const QByteArray &fileName, const QByteArray &content);
};

// A plain blocking HTTP client for the tests, over QNetworkAccessManager. It never prints
// the addresses it uses: some carry account names and passwords in their query.
class HttpTestClient
{
public:
    HttpTestClient();

    HttpReply get(const QString &url, const RawHeaders &headers = {});
    HttpReply post(const QString &url, const QByteArray &body, const QByteArray &contentType,
                   const RawHeaders &headers = {});
    HttpReply postForm(const QString &url, const QList<FormPart> &parts, const RawHeaders &headers = {});
    HttpReply send(const QByteArray &verb, const QString &url, const QByteArray &body = {},
                   const RawHeaders &headers = {});

    // Closes idle keep-alive connections; a server stops only once its connections end.
    void closeConnections() { manager_.clearConnectionCache(); }

private:
    HttpReply finish(class QNetworkReply *reply);
    QNetworkAccessManager manager_;
};

// A readable device of a given size whose bytes are made up on the fly, for uploads too
// large to keep in memory. It starts with the given head.
class GeneratedDevice : public QIODevice
{
public:
    GeneratedDevice(qint64 size, QByteArray head = {});
    qint64 size() const override { return size_; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 size_;
    QByteArray head_;
};

// Test payloads.
QByteArray waveBytes(int seconds, int sampleRate = 8000);
QByteArray pngBytes(int extraBytes = 64);
