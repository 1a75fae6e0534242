#include "dioutil.h"
#include "testserver.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

HttpReply await(QCoro::Task<HttpReply> task)
{
    return QCoro::waitFor(std::move(task));
}

DioOptions fastOptions()
{
    DioOptions options;
    options.connectTimeout = std::chrono::milliseconds(300);
    options.receiveTimeout = std::chrono::milliseconds(300);
    return options;
}

} // namespace

class TestDioUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sharedInstance()
    {
        QCOMPARE(DioUtil::getInstance(), DioUtil::getInstance());
        QCOMPARE(DioUtil::getInstance()->options().connectTimeout, std::chrono::milliseconds(15000));
        QCOMPARE(DioUtil::getInstance()->options().receiveTimeout, std::chrono::milliseconds(30000));
    }

    void getSendsNoContentType()
    {
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio;
        const HttpReply reply = await(dio.get(server.url("/x?a=1")));
        QVERIFY(reply.ok());
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(server.requests()[0].target, QByteArray("/x?a=1"));
        QVERIFY(!server.requests()[0].hasHeader("Content-Type"));
    }

    void postSendsJsonMembersInOrder()
    {
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio;
        const HttpReply reply = await(dio.post(server.url("/sign-in"), JsonMembers{{"zeta", "名"}, {"alpha", 7200}, {"mid", true}}));
        QVERIFY(reply.ok());
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.body, QByteArray(R"({"zeta":"名","alpha":7200,"mid":true})"));
    }

    void deleteCarriesJsonContentType()
    {
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio({.headers = {{"Authorization", "abc"}}});
        QVERIFY(await(dio.deleteResource(server.url("/del?id=1"))).ok());
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("abc"));
    }

    void multipartIsStreamedWithKnownLength()
    {
        TestServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        const QString path = dir.filePath("a\"b\r\nX-Evil: 1.wav");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Large enough for Qt to report progress while the body goes out.
        const QByteArray content(20'000'000, 'w');
        file.write(content);
        file.close();

        MultipartForm form;
        form.addField("type", "110");
        form.addField("statement", "事实");
        form.addFile("file", path);
        QCOMPARE(form.openFiles(), QString());
        qint64 lastSent = 0, lastTotal = 0;
        DioUtil dio;
        const HttpReply reply = await(dio.post(server.url("/upload"), std::move(form), [&](qint64 sent, qint64 total) {
            lastSent = sent;
            lastTotal = total;
        }));
        QVERIFY(reply.ok());
        const RecordedRequest &request = server.requests().constFirst();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(request.header("Content-Length").toLongLong(), request.body.size());
        QVERIFY(lastTotal > 0);
        QCOMPARE(lastSent, lastTotal);

        const QByteArray body = request.body;
        const qsizetype type = body.indexOf("name=\"type\"");
        const qsizetype statement = body.indexOf("name=\"statement\"");
        const qsizetype fileHeader = body.indexOf("name=\"file\"; filename=\"a%22b%0D%0AX-Evil: 1.wav\"");
        QVERIFY(type > 0);
        QVERIFY(statement > type);
        QVERIFY(fileHeader > statement);
        QVERIFY(!body.contains("\r\nX-Evil: 1"));
        QVERIFY(body.contains("content-type: text/plain; charset=utf-8\r\ncontent-transfer-encoding: binary"));
        QVERIFY(body.contains("Content-Type: application/octet-stream"));
        QVERIFY(body.contains(content));
        // The ASCII field carries no extra headers.
        QVERIFY(body.mid(type, 40).contains("\r\n\r\n110"));
    }

    void missingFileFailsBeforeSending()
    {
        MultipartForm form;
        form.addFile("file", "/nonexistent/voice.mp3");
        QVERIFY(!form.openFiles().isEmpty());
    }

    void decodesByMediaType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("text");

        const QJsonValue object = QJsonObject{{"a", 1}};
        QTest::newRow("json object") << QByteArray("application/json; charset=utf-8") << QByteArray(R"({"a":1})") << true << object << QString();
        QTest::newRow("text/json") << QByteArray("text/json") << QByteArray(R"({"a":1})") << true << object << QString();
        QTest::newRow("+json") << QByteArray("application/problem+json") << QByteArray(R"({"a":1})") << true << object << QString();
        QTest::newRow("json scalar") << QByteArray("application/json") << QByteArray(R"("login success")") << true << QJsonValue("login success") << QString();
        QTest::newRow("same body as text") << QByteArray("text/plain") << QByteArray(R"({"a":1})") << false << QJsonValue() << QString(R"({"a":1})");
        QTest::newRow("empty json body") << QByteArray("application/json") << QByteArray() << false << QJsonValue() << QString();
        QTest::newRow("malformed json stays text") << QByteArray("application/json") << QByteArray("{oops") << false << QJsonValue() << QString("{oops");
        QTest::newRow("bad utf-8 replaced") << QByteArray("text/html") << QByteArray("a\xff" "b") << false << QJsonValue() << QString("a\uFFFDb");
    }

    void decodesByMediaType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, isJson);
        QFETCH(QJsonValue, json);
        QFETCH(QString, text);
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::text(body, contentType));
        DioUtil dio;
        const HttpReply reply = await(dio.get(server.url("/")));
        QVERIFY(reply.ok());
        QCOMPARE(reply.isJson, isJson);
        if (isJson)
            QCOMPARE(reply.json, json);
        else
            QCOMPARE(reply.text, text);
    }

    void failures_data()
    {
        QTest::addColumn<ScriptedReply>("scripted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("limit");

        QTest::newRow("404") << ScriptedReply::json("{}", 404) << int(HttpError::Kind::Status) << 404 << int(HttpError::Limit::None);
        QTest::newRow("500") << ScriptedReply::json("{}", 500) << int(HttpError::Kind::Status) << 500 << int(HttpError::Limit::None);
        QTest::newRow("dropped") << ScriptedReply::drop() << int(HttpError::Kind::Connection) << 0 << int(HttpError::Limit::None);
        QTest::newRow("silent server") << ScriptedReply::never() << int(HttpError::Kind::Timeout) << 0 << int(HttpError::Limit::Receive);
        ScriptedReply late = ScriptedReply::json("{}");
        late.delayMs = 1500;
        QTest::newRow("late reply") << late << int(HttpError::Kind::Timeout) << 0 << int(HttpError::Limit::Receive);
    }

    void failures()
    {
        QFETCH(ScriptedReply, scripted);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, limit);
        TestServer server;
        QVERIFY(server.listen());
        // Every attempt gets the same answer (Qt itself resends once on a dropped connection).
        server.setDefaultReply(scripted);
        DioUtil dio(fastOptions());
        const HttpReply reply = await(dio.get(server.url("/secret?pwd=hunter2")));
        QVERIFY(!reply.ok());
        QCOMPARE(int(reply.error->kind), kind);
        QCOMPARE(reply.error->status, status);
        QCOMPARE(int(reply.error->limit), limit);
        // Error texts never repeat the address: some peers carry credentials in the query.
        QVERIFY(!reply.error->message.contains("hunter2"));
        QVERIFY(!reply.error->message.contains("secret"));
    }

    void refusedConnection()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        DioUtil dio(fastOptions());
        const HttpReply reply = await(dio.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error->kind, HttpError::Kind::Connection);
    }

    void connectLimitWhenTheConnectionIsNeverEstablished()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("No TLS back-end");
        // TCP connects, but the TLS handshake is never answered: the connection is not established.
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio(fastOptions());
        const HttpReply reply = await(dio.get(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()))));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error->kind, HttpError::Kind::Timeout);
        QCOMPARE(reply.error->limit, HttpError::Limit::Connect);
    }

    void slowButSteadyReplyIsNotATimeout()
    {
        TestServer server;
        QVERIFY(server.listen());
        ScriptedReply reply = ScriptedReply::json(R"({"ok":true})");
        reply.delayMs = 150; // under the 300 ms receive limit
        server.enqueue(reply);
        DioUtil dio(fastOptions());
        const HttpReply result = await(dio.get(server.url("/")));
        QVERIFY(result.ok());
        QCOMPARE(result.json.toObject().value("ok"), QJsonValue(true));
    }
};

QTEST_GUILESS_MAIN(TestDioUtil)
#include "tst_dioutil.moc"
