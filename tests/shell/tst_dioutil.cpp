/*
 * Exercises DioUtil against servers on the local machine: what goes out on the wire for each kind
 * of request, how reply bodies are decoded, and which error a failed exchange ends in. A typical
 * test scripts a TestServer, runs one request to its end through await(), then checks both the
 * HttpReply and what the server recorded. The _data functions supply rows to the test of the same
 * name, so that one body covers GET and multipart POST, or all four kinds of request by way of
 * send(). Tests that wait for a limit to run out use the short ones of fastOptions().
 */
#include "dioutil.h"
#include "multipartreader.h"
#include "testserver.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// waitFor() runs an event loop until the task is done, so sockets and timers of this thread go on
// working while a test waits. The task is moved because a test hands it over for good.
HttpReply await(QCoro::Task<HttpReply> task)
{
    return QCoro::waitFor(std::move(task));
}

// A form of text fields only.
MultipartForm smallForm()
{
    // This is the smallest upload there is here: no file, so no call of openFiles() is needed
    // before it is posted.
    MultipartForm form;
    form.addField("type", "10");
    return form;
}

// Calls one of the client's four kinds of request.
QCoro::Task<HttpReply> send(DioUtil &dio, const QString &method, const QUrl &url, MultipartForm form = smallForm())
{
    // The names are those of kMethods, and whatever is not one of the first three goes to the
    // multipart branch. The form is used by that branch alone; the JSON request brings its own
    // member.
    if (method == "GET")
        return dio.get(url);
    if (method == "JSON POST")
        return dio.post(url, JsonMembers{{"clientSecret", "pw"}});
    if (method == "DELETE")
        return dio.deleteResource(url);
    return dio.post(url, std::move(form));
}

// The row names of the tests that run over all kinds of request, and at the same time the values
// send() compares with.
const QStringList kMethods{"GET", "JSON POST", "DELETE", "multipart POST"};

// A file of the given size, without writing its bytes.
bool makeFile(const QString &path, qint64 bytes)
{
    // resize() extends the new, empty file to the wanted length, so a large upload needs no buffer
    // of that size here. The result is false when either opening or resizing fails.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

// With 300 ms for each limit a time-out test ends quickly. A scripted reply that is meant to
// succeed under these options has to arrive within that time.
DioOptions fastOptions()
{
    DioOptions options;
    options.connectTimeout = std::chrono::milliseconds(300);
    options.receiveTimeout = std::chrono::milliseconds(300);
    return options;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of its _data slot. The class has no
// members, so tests share nothing but process-wide state: the client from getInstance() and the
// application proxy.
class TestDioUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sharedInstance()
    {
        // Pointers are compared: both calls must give the very same object, not two equal ones.
        QCOMPARE(DioUtil::getInstance(), DioUtil::getInstance());
        // The limits the shared client really works with, 15 s to connect and 30 s to receive; the
        // short ones of fastOptions() belong to the clients built with them.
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
        // The count is checked first: a failed QCOMPARE leaves the function, so the list is not
        // indexed when nothing arrived.
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(server.requests()[0].target, QByteArray("/x?a=1"));
        // A GET has no body for a content type to describe.
        QVERIFY(!server.requests()[0].hasHeader("Content-Type"));
    }

    void postSendsJsonMembersInOrder()
    {
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio;
        // The names are deliberately not in alphabetical order. A QJsonObject would sort them and
        // send alpha, mid, zeta.
        const HttpReply reply = await(dio.post(server.url("/sign-in"), JsonMembers{{"zeta", "名"}, {"alpha", 7200}, {"mid", true}}));
        QVERIFY(reply.ok());
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The comparison is byte for byte, so it also fixes that there is no white space, that
        // 7200 has no decimals and that the Chinese character goes out as UTF-8 and not as an
        // escape.
        QCOMPARE(request.body, QByteArray(R"({"zeta":"名","alpha":7200,"mid":true})"));
    }

    void deleteCarriesJsonContentType()
    {
        TestServer server;
        QVERIFY(server.listen());
        // Headers given in the options must go out with the request, beside the content type the
        // client adds itself.
        DioUtil dio({.headers = {{"Authorization", "abc"}}});
        QVERIFY(await(dio.deleteResource(server.url("/del?id=1"))).ok());
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("DELETE"));
        // Unlike a GET, a DELETE names the JSON type although the call passes no body.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("abc"));
    }

    void multipartIsStreamedWithKnownLength()
    {
        TestServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
#if defined(Q_OS_WIN)
        // Windows file names cannot hold quotes, colons or line breaks.
        const QString path = dir.filePath("a b.wav");
        const QByteArray sentName = "a b.wav";
#else
        // Written as it stands, this name would end the quoted filename at its second character
        // and then begin a header line of its own.
        const QString path = dir.filePath("a\"b\r\nX-Evil: 1.wav");
        // The quote becomes %22, the carriage return %0D and the line feed %0A, while the space
        // and the colon stay as they are.
        const QByteArray sentName = "a%22b%0D%0AX-Evil: 1.wav";
#endif
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Large enough for progress to be reported while the body goes out.
        const QByteArray content(20'000'000, 'w');
        file.write(content);
        // Closing writes out what QFile still buffers; otherwise the form could open a file
        // shorter than content.
        file.close();

        MultipartForm form;
        form.addField("type", "110");
        form.addField("statement", "事实");
        form.addFile("file", path);
        // openFiles() answers with an error text that is empty on success. It is called while the
        // form is still here, before it is moved into post().
        QCOMPARE(form.openFiles(), QString());
        qint64 lastSent = 0, lastTotal = 0;
        DioUtil dio;
        // The callback writes to locals by reference. That holds because await() returns only when
        // the post is over.
        const HttpReply reply = await(dio.post(server.url("/upload"), std::move(form), [&](qint64 sent, qint64 total) {
            lastSent = sent;
            lastTotal = total;
        }));
        QVERIFY(reply.ok());
        const RecordedRequest &request = server.requests().constFirst();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // The length announced in advance must match the bytes that arrived, headers and
        // boundaries of the parts included.
        QCOMPARE(request.header("Content-Length").toLongLong(), request.body.size());
        // Without this check the next one would also pass as 0 == 0 when progress was never
        // reported.
        QVERIFY(lastTotal > 0);
        // The last report must stand at the full total, so that a progress display ends at 100
        // percent.
        QCOMPARE(lastSent, lastTotal);

        const QByteArray body = request.body;
        // indexOf() gives -1 for text it does not find. The checks below ask for rising positions
        // above 0, which proves that all three parts are there and in the order they were added.
        const qsizetype type = body.indexOf("name=\"type\"");
        const qsizetype statement = body.indexOf("name=\"statement\"");
        const qsizetype fileHeader = body.indexOf("name=\"file\"; filename=\"" + sentName + '"');
        QVERIFY(type > 0);
        QVERIFY(statement > type);
        QVERIFY(fileHeader > statement);
        // The text itself may appear within the encoded file name; what must not appear is a real
        // line break in front of it.
        QVERIFY(!body.contains("\r\nX-Evil: 1"));
        QVERIFY(body.contains(content));
        // Header names are compared as HTTP does, without regard to case.
        using Headers = QList<std::pair<QByteArray, QByteArray>>;
        // The body is now taken apart as a receiver would do it, to compare the complete headers
        // of each part and not just fragments of them.
        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), body);
        QCOMPARE(parts.size(), 3);
        // The ASCII field carries no extra headers; the other says how its bytes are to be read.
        QCOMPARE(parts[0].headers, (Headers{{"content-disposition", "form-data; name=\"type\""}}));
        QCOMPARE(parts[0].body, QByteArray("110"));
        QCOMPARE(parts[1].headers, (Headers{{"content-disposition", "form-data; name=\"statement\""},
                                            {"content-type", "text/plain; charset=utf-8"},
                                            {"content-transfer-encoding", "binary"}}));
        // The bytes are compared with the UTF-8 form of the text, which is what the part's content
        // type announces.
        QCOMPARE(parts[1].body, QStringLiteral("事实").toUtf8());
        QCOMPARE(parts[2].headers, (Headers{{"content-disposition", "form-data; name=\"file\"; filename=\"" + sentName + '"'},
                                            {"content-type", "application/octet-stream"}}));
        // The size is enough here, as the content itself was found in the whole body above.
        QCOMPARE(parts[2].body.size(), content.size());
    }

    // A cookie set by one peer must not travel with later requests, nor reach the next account.
    void noCookiesAreKeptOrSent_data()
    {
        // Two clients times four following requests make eight rows.
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("next");
        for (const bool shared : {true, false}) {
            const char *client = shared ? "shared client" : "own client";
            for (const char *next : {"GET", "JSON POST", "multipart POST", "DELETE"})
                QTest::addRow("%s, %s", client, next) << shared << QString::fromLatin1(next);
        }
    }
    void noCookiesAreKeptOrSent()
    {
        QFETCH(bool, shared);
        QFETCH(QString, next);
        TestServer server;
        QVERIFY(server.listen());
        ScriptedReply withCookie = ScriptedReply::json(R"({"msg":"login success"})");
        // Both cookies would apply to the next request: the first names the path / itself, and the
        // second gets it by default from /login. A client that kept cookies would therefore send
        // them to /getlist.
        withCookie.headers = {{"Set-Cookie", "session=abc; Path=/"}, {"Set-Cookie", "other=1"}};
        server.setDefaultReply(withCookie);
        DioUtil own({.headers = {{"Authorization", "tok"}}});
        // The shared client lives on through all its rows, whereas the other one is new for each
        // row.
        DioUtil *dio = shared ? DioUtil::getInstance() : &own;

        // This first request only serves to bring the cookies in; the one after it is examined.
        QVERIFY(await(dio->get(server.url("/login?username=a"))).ok());
        const QUrl url = server.url("/getlist");
        HttpReply reply;
        if (next == "GET")
            reply = await(dio->get(url));
        else if (next == "JSON POST")
            reply = await(dio->post(url, JsonMembers{{"a", 1}}));
        else if (next == "multipart POST")
            reply = await(dio->post(url, smallForm()));
        else
            reply = await(dio->deleteResource(url));
        QVERIFY(reply.ok());
        QCOMPARE(server.requestCount(), 2);
        // Index 1 is the request sent after the cookies were received. The count above makes sure
        // that it exists.
        QVERIFY(!server.requests().at(1).hasHeader("Cookie"));
    }

    void missingFileFailsBeforeSending()
    {
        // No server is needed: the missing file is reported by openFiles(), before there is a
        // request at all.
        MultipartForm form;
        form.addFile("file", "/nonexistent/voice.mp3");
        QVERIFY(!form.openFiles().isEmpty());
    }

    // Uploads decode their replies exactly like every other request.
    void decodesByMediaType_data()
    {
        // Each of the 13 bodies runs once with GET and once with multipart POST. Only one of the
        // last two columns counts in a row: json where isJson is true, text where it is false.
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("text");

        const QJsonValue object = QJsonObject{{"a", 1}};
        for (const bool multipart : {false, true}) {
            const char *method = multipart ? "multipart POST" : "GET";
            QTest::addRow("%s, json object", method) << multipart << QByteArray("application/json; charset=utf-8") << QByteArray(R"({"a":1})") << true << object << QString();
            QTest::addRow("%s, text/json", method) << multipart << QByteArray("text/json") << QByteArray(R"({"a":1})") << true << object << QString();
            QTest::addRow("%s, +json", method) << multipart << QByteArray("application/problem+json") << QByteArray(R"({"a":1})") << true << object << QString();
            // The quotes are part of the body: a lone string is a complete JSON value and must not
            // come out as text.
            QTest::addRow("%s, json scalar", method) << multipart << QByteArray("application/json") << QByteArray(R"("login success")") << true << QJsonValue("login success") << QString();
            // The media type decides, not the look of the body: the same bytes as in the first row
            // stay text.
            QTest::addRow("%s, same body as text", method) << multipart << QByteArray("text/plain") << QByteArray(R"({"a":1})") << false << QJsonValue() << QString(R"({"a":1})");
            // An empty body is no JSON value, so it is reported as empty text whatever its type
            // says.
            QTest::addRow("%s, empty json body", method) << multipart << QByteArray("application/json") << QByteArray() << false << QJsonValue() << QString();
            // A body that cannot be parsed is still a successful reply; the caller gets its text
            // to look at.
            QTest::addRow("%s, malformed json stays text", method) << multipart << QByteArray("application/json") << QByteArray("{oops") << false << QJsonValue() << QString("{oops");
            // The literal is split because "\xffb" would be read as one hexadecimal escape. The
            // lone byte 0xFF is not valid UTF-8 and becomes U+FFFD.
            QTest::addRow("%s, bad utf-8 replaced", method) << multipart << QByteArray("text/html") << QByteArray("a\xff" "b") << false << QJsonValue() << QString("a\uFFFDb");
            // A byte-order mark is no part of the text, and one bad byte does not lose a JSON page.
            QTest::addRow("%s, json after a byte-order mark", method) << multipart << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF" R"({"a":1})") << true << object << QString();
            // Once the mark is removed nothing is left, so this row expects the same as the empty
            // body.
            QTest::addRow("%s, byte-order mark alone", method) << multipart << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF") << false << QJsonValue() << QString();
            QTest::addRow("%s, text after a byte-order mark", method) << multipart << QByteArray("text/plain") << QByteArray("\xEF\xBB\xBF" "ok") << false << QJsonValue() << QString("ok");
            // The three literals join into {"a":"x?y"} with the byte 0xFF in place of the question
            // mark. It is replaced before parsing, so the object survives with one U+FFFD in its
            // value.
            QTest::addRow("%s, json with a bad byte", method) << multipart << QByteArray("application/json") << QByteArray(R"({"a":"x)" "\xff" R"(y"})") << true << QJsonValue(QJsonObject{{"a", QString("x\uFFFDy")}}) << QString();
            // 0xE5 0xAE are the first two bytes of a three-byte character whose last byte is
            // missing. Each of them is replaced by itself, hence two U+FFFD.
            QTest::addRow("%s, json with a truncated sequence", method) << multipart << QByteArray("application/json") << QByteArray("[\"\xe5\xae\"]") << true << QJsonValue(QJsonArray{QString("\uFFFD\uFFFD")}) << QString();
        }
    }

    void decodesByMediaType()
    {
        QFETCH(bool, multipart);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, isJson);
        QFETCH(QJsonValue, json);
        QFETCH(QString, text);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(ScriptedReply::text(body, contentType));
        DioUtil dio;
        // Decoding by the client and decoding by the caller need a request each, and the default
        // reply gives both the same body.
        const HttpReply reply = await(multipart ? dio.post(server.url("/"), smallForm()) : dio.get(server.url("/")));
        // Left to the caller, the body arrives as it was sent, and decoding it gives the same.
        HttpReply deferred = await(dio.get(server.url("/"), DioUtil::BodyDecoding::ByCaller));
        QCOMPARE(deferred.encodedBody, body);
        // Until decodeReplyBody() has run, even a JSON reply is not marked as JSON, so isJson
        // means nothing yet for a caller who decodes later.
        QVERIFY(!deferred.isJson);
        decodeReplyBody(deferred);
        for (const HttpReply &decoded : {reply, deferred}) {
            QVERIFY(decoded.ok());
            QCOMPARE(decoded.isJson, isJson);
            if (isJson)
                QCOMPARE(decoded.json, json);
            else
                QCOMPARE(decoded.text, text);
            // Decoding uses up the raw bytes: afterwards they are gone from the reply, whichever
            // way it was decoded.
            QVERIFY(decoded.encodedBody.isEmpty());
        }
    }

    void failures_data()
    {
        // The enumerations pass through the table as int and the test casts its side for the
        // comparison.
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<ScriptedReply>("scripted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("reason"); // what the user is told

        ScriptedReply late = ScriptedReply::json("{}");
        // Five times the receive limit of fastOptions(): an answer does come, but only after the
        // client has given up.
        late.delayMs = 1500;
        for (const bool multipart : {false, true}) {
            const char *method = multipart ? "multipart POST" : "GET";
            // A status is known only where the server answered; the other rows expect 0. A limit
            // is named only in the rows that end in a time-out.
            QTest::addRow("%s, 404", method) << multipart << ScriptedReply::json("{}", 404) << int(HttpError::Kind::Status) << 404 << int(HttpError::Limit::None) << "服务器返回 404";
            QTest::addRow("%s, 500", method) << multipart << ScriptedReply::json("{}", 500) << int(HttpError::Kind::Status) << 500 << int(HttpError::Limit::None) << "服务器返回 500";
            QTest::addRow("%s, dropped", method) << multipart << ScriptedReply::drop() << int(HttpError::Kind::Connection) << 0 << int(HttpError::Limit::None) << "无法连接服务器";
            QTest::addRow("%s, silent server", method) << multipart << ScriptedReply::never() << int(HttpError::Kind::Timeout) << 0 << int(HttpError::Limit::Receive) << "服务器响应超时";
            QTest::addRow("%s, late reply", method) << multipart << late << int(HttpError::Kind::Timeout) << 0 << int(HttpError::Limit::Receive) << "服务器响应超时";
        }
    }

    void failures()
    {
        QFETCH(bool, multipart);
        QFETCH(ScriptedReply, scripted);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, limit);
        QFETCH(QString, reason);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(scripted);
        DioUtil dio(fastOptions());
        // Path and query each carry a word that is looked for in the error message below.
        const QUrl url = server.url("/secret?pwd=hunter2");
        const HttpReply reply = await(multipart ? dio.post(url, smallForm()) : dio.get(url));
        QVERIFY(!reply.ok());
        QCOMPARE(int(reply.error->kind), kind);
        QCOMPARE(reply.error->status, status);
        QCOMPARE(int(reply.error->limit), limit);
        QCOMPARE(reply.error->reasonText(), reason);
        // Error texts never repeat the address: some peers carry credentials in the query.
        QVERIFY(!reply.error->message.contains("hunter2"));
        QVERIFY(!reply.error->message.contains("secret"));
    }

    // An upload goes out once: a connection that breaks after the whole body was sent is a
    // failure for the caller, never a reason to send the body again.
    void uploadIsSentOnceWhenTheConnectionDropsAfterTheBody_data()
    {
        // Zero bytes stand for a form without a file, so the row covers a body of fields alone.
        QTest::addColumn<qint64>("fileBytes");
        QTest::newRow("fields only") << qint64(0);
        QTest::newRow("streamed file") << qint64(3'000'000);
    }
    void uploadIsSentOnceWhenTheConnectionDropsAfterTheBody()
    {
        QFETCH(qint64, fileBytes);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(ScriptedReply::drop()); // read the whole body, then hang up
        QTemporaryDir dir;
        MultipartForm form = smallForm();
        // The file is added to the same small form, so both rows send the text field as well.
        if (fileBytes > 0) {
            const QString path = dir.filePath("voice.wav");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(fileBytes));
            form.addFile("file", path);
            QCOMPARE(form.openFiles(), QString());
        }
        DioUtil dio;
        const HttpReply reply = await(dio.post(server.url("/upload"), std::move(form)));
        QVERIFY(!reply.ok());
        // The server had everything and closed without a word. That counts as a broken connection,
        // not as a time-out.
        QCOMPARE(reply.error->kind, HttpError::Kind::Connection);
        QCOMPARE(server.requestCount(), 1);
        // The body also holds the field, the part headers and the boundaries. Being longer than
        // the file alone shows that the file was read to its end before the connection dropped.
        QVERIFY(server.requests().constFirst().bodyLength > fileBytes);
    }

    // A connection that closes before the reply is the caller's failure, never a reason to send
    // the request again: the server sees it once, whatever the method.
    void droppedRequestGoesOutOnce_data()
    {
        QTest::addColumn<QString>("method");
        for (const QString &method : kMethods)
            QTest::newRow(qPrintable(method)) << method;
    }
    void droppedRequestGoesOutOnce()
    {
        QFETCH(QString, method);
        TestServer server;
        QVERIFY(server.listen());
        // The queued reply answers the first request, and the default one would answer any further
        // request.
        server.enqueue(ScriptedReply::drop());
        // A second attempt would meet silence and end in the receive limit instead.
        server.setDefaultReply(ScriptedReply::never());
        DioUtil dio(fastOptions());
        const HttpReply reply = await(send(dio, method, server.url("/api/client-info/generateAccessToken")));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error->kind, HttpError::Kind::Connection);
        // The error kind shows that the caller was told of the first failure; the count shows that
        // no second request was made behind its back.
        QCOMPARE(server.requestCount(), 1);
    }

    // How far a request got decides what its caller can say: nothing sent (no connection), sent
    // and cut off or unanswered (the server may have acted on it), or answered.
    void failureSaysHowFarTheRequestGot_data()
    {
        // Four cases for each of the four methods and one for uploads alone, 17 rows in all.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("server"); // "refuse", "drop", "silent", "stop reading", "500"
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("outcomeUnknown");
        const int connection = int(HttpError::Kind::Connection);
        const int timeout = int(HttpError::Kind::Timeout);
        const int status = int(HttpError::Kind::Status);
        const int nothing = int(HttpError::Sent::Nothing);
        const int all = int(HttpError::Sent::All);
        for (const QString &method : kMethods) {
            // The bytes need a name of their own, as data() points into them and addRow() reads
            // them while it formats the row name.
            const QByteArray m = method.toLatin1();
            QTest::addRow("%s, refused", m.data()) << method << "refuse" << connection << nothing << false;
            // The whole request is out and no answer came, so the server may have carried it out:
            // the outcome is unknown.
            QTest::addRow("%s, dropped after the request", m.data()) << method << "drop" << connection << all << true;
            QTest::addRow("%s, no answer in time", m.data()) << method << "silent" << timeout << all << true;
            // An answer settles the outcome, even a refusal. The value for sent only fills the
            // column here; the test does not compare it for a status error.
            QTest::addRow("%s, answered 500", m.data()) << method << "500" << status << nothing << false;
        }
        // The server takes the headers and a little of the body, then nothing more.
        QTest::newRow("multipart POST, stops reading")
            << "multipart POST" << "stop reading" << timeout << int(HttpError::Sent::Part) << false;
    }
    void failureSaysHowFarTheRequestGot()
    {
        QFETCH(QString, method);
        QFETCH(QString, server);
        QFETCH(int, kind);
        QFETCH(int, sent);
        QFETCH(bool, outcomeUnknown);
        TestServer peer;
        // The peer listens in the "refuse" case too, although that request goes to another address
        // and must leave its count at 0.
        QVERIFY(peer.listen());
        if (server == "drop")
            peer.setDefaultReply(ScriptedReply::drop());
        else if (server == "silent")
            peer.setDefaultReply(ScriptedReply::never());
        else if (server == "500")
            peer.setDefaultReply(ScriptedReply::json("{}", 500));
        else if (server == "stop reading")
            peer.setReadLimit(64 * 1024);
        QTemporaryDir dir;
        MultipartForm form = smallForm();
        // Only this case needs a large file. In the other rows the small form is enough, and three
        // of the four methods do not use the form at all.
        if (server == "stop reading") {
            // Far more than the sockets' buffers on both sides hold.
            QVERIFY(makeFile(dir.filePath("voice.wav"), 256ll << 20));
            form.addFile("file", dir.filePath("voice.wav"));
            QCOMPARE(form.openFiles(), QString());
        }
        const QUrl url = server == "refuse" ? TestServer::refusingUrl("/upload") : peer.url("/upload");
        DioUtil dio(fastOptions());
        const HttpReply reply = await(send(dio, method, url, std::move(form)));
        QVERIFY(!reply.ok());
        QCOMPARE(int(reply.error->kind), kind);
        // How far the request got matters only where no answer arrived, so an answered request is
        // left out of this comparison.
        if (kind != int(HttpError::Kind::Status))
            QCOMPARE(int(reply.error->sent), sent);
        QCOMPARE(reply.error->outcomeUnknown(), outcomeUnknown);
        // The server counts requests it received in full. One that was refused, or that stopped
        // within its body, therefore counts as 0.
        QCOMPARE(peer.requestCount(), server == "drop" || server == "silent" || server == "500" ? 1 : 0);
    }

    // A cancelled upload stops where it stands: cancelled before it starts nothing goes out;
    // mid-body its connection is closed at once and the server never has the whole request;
    // once the reply is in, a cancel changes nothing. A cancel is no failure to tell of.
    void cancelStopsTheUpload_data()
    {
        QTest::addColumn<QString>("when"); // "before", "mid-body", "after"
        QTest::newRow("before it starts") << "before";
        QTest::newRow("mid-body") << "mid-body";
        QTest::newRow("after the reply") << "after";
    }
    void cancelStopsTheUpload()
    {
        QFETCH(QString, when);
        TestServer peer;
        QVERIFY(peer.listen());
        // Only the lengths are needed below, so the server does not have to hold the bodies in
        // memory.
        peer.setKeepBodies(false);
        // The peer stops reading after 65536 bytes, which keeps the upload unfinished until the
        // cancel arrives.
        if (when == "mid-body")
            peer.setReadLimit(64 * 1024);
        QTemporaryDir dir;
        MultipartForm form = smallForm();
        // Far more than the sockets' buffers on both sides hold.
        QVERIFY(makeFile(dir.filePath("voice.wav"), when == "mid-body" ? 256ll << 20 : 4096));
        form.addFile("file", dir.filePath("voice.wav"));
        QCOMPARE(form.openFiles(), QString());
        DioUtil dio(fastOptions());
        // Declared ahead of the task, so it is destroyed after it: post() gets only its address
        // and must find it alive as long as the transfer runs.
        TransferCancel cancel;
        // The request is still made with this cancel, which must then stop it from going out.
        if (when == "before")
            cancel.cancel();
        qint64 sent = 0;
        // The threshold of 131072 bytes is twice what the peer reads. The cancel is queued, so it
        // runs from the event loop and not within the progress callback of the transfer it ends.
        // Later reports may queue it again, so a repeated cancel must do no harm.
        auto task = dio.post(peer.url("/upload"), std::move(form), [&](qint64 bytes, qint64) {
            sent = bytes;
            // Mid-body: once more is out than the peer read before it stopped (the sockets'
            // buffers take less than a megabyte under Wine, so do not wait for that much).
            if (when == "mid-body" && bytes > 128 * 1024)
                QMetaObject::invokeMethod(&cancel, &TransferCancel::cancel, Qt::QueuedConnection);
        }, &cancel);
        const HttpReply reply = await(std::move(task));
        if (when == "after")
            cancel.cancel();
        // Here the 4096 bytes went through, and the cancel came when there was nothing left to
        // stop. The checks for a cancelled upload do not apply.
        if (when == "after") {
            QVERIFY(reply.ok());
            QCOMPARE(peer.requestCount(), 1);
            return;
        }
        QVERIFY(!reply.ok());
        // Cancelling has a kind of its own, so that a caller can tell it from a broken connection.
        QCOMPARE(int(reply.error->kind), int(HttpError::Kind::Cancelled));
        // The empty reason means that there is nothing to show the user.
        QCOMPARE(reply.error->reasonText(), QString());
        QVERIFY(!reply.error->outcomeUnknown());
        if (when == "before") {
            QCOMPARE(int(reply.error->sent), int(HttpError::Sent::Nothing));
            // The progress callback must not have reported any bytes either.
            QCOMPARE(sent, qint64(0));
            QCOMPARE(peer.requestCount(), 0);
            return;
        }
        QCOMPARE(int(reply.error->sent), int(HttpError::Sent::Part));
        // With the limit lifted the peer can read on through what had already arrived and then
        // find the connection closed.
        peer.setReadLimit(-1);
        // The peer notices the end only from its event loop, so the check is repeated until it
        // holds or the wait runs out.
        QTRY_COMPARE(peer.abortedRequests().size(), 1);
        // The announced length was that of the whole body. Having received less proves that the
        // transfer was cut off within it.
        QVERIFY(peer.abortedRequests().constFirst().bodyLength < peer.abortedRequests().constFirst().header("Content-Length").toLongLong());
        QCOMPARE(peer.requestCount(), 0);
    }

    // Uploads take the proxy the rest of the program takes.
    void uploadGoesThroughTheApplicationProxy()
    {
        TestServer proxy;
        QVERIFY(proxy.listen());
        // The server plays the proxy. This setting holds for the whole process, not only for the
        // client created below.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
        DioUtil dio(fastOptions());
        const HttpReply reply = await(dio.post(QUrl("http://upload.tallyra.invalid/api/asr/upload?type=10"), smallForm()));
        // The proxy is taken away before the first check, because a failed check returns at once
        // and would leave the following tests going through a server that no longer exists.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QVERIFY(reply.ok());
        QCOMPARE(proxy.requestCount(), 1);
        // A plain HTTP proxy receives the full address as the request target. Names under .invalid
        // never resolve, so the request could not have succeeded without the proxy.
        QCOMPARE(proxy.requests().constFirst().target, QByteArray("http://upload.tallyra.invalid/api/asr/upload?type=10"));
    }

    void refusedConnection_data()
    {
        QTest::addColumn<bool>("multipart");
        QTest::newRow("GET") << false;
        QTest::newRow("multipart POST") << true;
    }
    void refusedConnection()
    {
        QFETCH(bool, multipart);
        // Listening without a port number makes the system choose a free one. Once the probe is
        // closed, nothing listens there and a connection is refused at once.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        // Closing has to come before the request; otherwise the connection would be accepted and
        // the test would end in a time-out.
        probe.close();
        DioUtil dio(fastOptions());
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        const HttpReply reply = await(multipart ? dio.post(url, smallForm()) : dio.get(url));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error->kind, HttpError::Kind::Connection);
        QCOMPARE(reply.error->reasonText(), QString("无法连接服务器"));
    }

    void connectLimitWhenTheConnectionIsNeverEstablished_data()
    {
        QTest::addColumn<bool>("multipart");
        QTest::newRow("GET") << false;
        QTest::newRow("multipart POST") << true;
    }
    void connectLimitWhenTheConnectionIsNeverEstablished()
    {
        QFETCH(bool, multipart);
        // Without TLS an https request fails for another reason, before any limit could run out.
        if (!QSslSocket::supportsSsl())
            QSKIP("No TLS back-end");
        // TCP connects, but the TLS handshake is never answered: the connection is not established.
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio(fastOptions());
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()));
        const HttpReply reply = await(multipart ? dio.post(url, smallForm()) : dio.get(url));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error->kind, HttpError::Kind::Timeout);
        // Both limits are 300 ms here, so the time taken does not tell them apart. Only this field
        // shows that the connection was never established, unlike a silent server, which ends in
        // the receive limit.
        QCOMPARE(reply.error->limit, HttpError::Limit::Connect);
        QCOMPARE(reply.error->reasonText(), QString("连接超时"));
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
        // The reply must also arrive whole and be decoded, not merely be free of an error.
        QCOMPARE(result.json.toObject().value("ok"), QJsonValue(true));
    }
};

// Runs the tests under a QCoreApplication: sockets and timers need its event loop, but no window
// system is needed.
QTEST_GUILESS_MAIN(TestDioUtil)
#include "tst_dioutil.moc"
