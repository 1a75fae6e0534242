/*
 * Runs the AsrService client against a local TestServer and checks both ends: what the server
 * recorded of a request and what the caller got back. The pure parts, which are the language
 * table, the list reader and the address builders, are tested without a server. Network tests
 * start a server, script its reply, run one request to its end through await, then inspect the
 * recorded requests. Feedback and UploadList are shared by the whole process, so several tests
 * also check that a finished request leaves no overlay or upload line behind for the next one.
 */
#include "asrresponseitem.h"
#include "asrservice.h"
#include "feedback.h"
#include "uploadlist.h"
#include "languagetable.h"
#include "multipartreader.h"
#include "testserver.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kToken = QStringLiteral("tok-123.abc");

// Runs an event loop until the coroutine has finished, so a test reads as straight-line code while
// sockets and signals are still served.
HttpReply await(QCoro::Task<HttpReply> task)
{
    return QCoro::waitFor(std::move(task));
}

// Wraps the text in an array so that a bare string can be parsed as well as an object or array.
// Invalid JSON yields an empty array, whose element 0 is Undefined, and callers can tell that
// apart from a JSON null.
QJsonValue parse(const QByteArray &json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

// Flattens a group to "name=value name=value", so that one comparison covers the order, the names
// and the values.
QString names(const QList<LanguageItem> &items)
{
    QStringList out;
    for (const LanguageItem &item : items)
        out.append(item.name + QLatin1Char('=') + item.value);
    return out.join(QLatin1Char(' '));
}

QJsonObject task(const QString &id)
{
    return {{"id", id}, {"fileName", id + ".mp3"}, {"language", 110}, {"startTime", "2024-05-01T10:00:00Z"},
        {"ossNoneWord", "http://x/" + id}, {"state", 0}};
}

// What the overlay showed while the server held the request.
struct OverlaySeen {
    Feedback::OverlayKind kind = Feedback::None;
    QString text;
};

} // namespace

class TestAsrService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A value is the group number followed by the position in the group, joined as digits and not
    // added. Position 10 of group 1 is therefore 110 and position 10 of group 2 is 210, while 20
    // is the first entry of group 2. Inserting an entry in the middle would shift the values
    // behind it.
    void languageTableInOrder()
    {
        const QList<LanguageGroup> &table = languageMap();
        QCOMPARE(table.size(), 2);
        QCOMPARE(table[0].name, QStringLiteral("中文"));
        QCOMPARE(names(table[0].items),
            QStringLiteral("普通话=10 东北话=11 甘肃话=12 广西话=13 贵州话=14 河南话=15 湖北话=16 "
                           "湖南话=17 江西话=18 闽南语=19 宁夏话=110 山东话=111 山西话=112 陕西话=113 "
                           "上海话=114 四川话=115 苏州话=116 天津话=117 维语=118 粤语=119 云南语=120 浙江语=121"));
        QCOMPARE(table[1].name, QStringLiteral("外语"));
        QCOMPARE(names(table[1].items),
            QStringLiteral("英语=20 阿拉伯语=21 德语=22 俄语=23 法语=24 哈萨克语=25 韩语=26 日语=27 "
                           "西班牙语=28 印尼语=29 越南语=210"));
    }

    void languageName_data()
    {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("110") << qint64(110) << QStringLiteral("宁夏话");
        QTest::newRow("210") << qint64(210) << QStringLiteral("越南语");
        QTest::newRow("20") << qint64(20) << QStringLiteral("英语");
        QTest::newRow("10") << qint64(10) << QStringLiteral("普通话");
        QTest::newRow("118") << qint64(118) << QStringLiteral("维语");
        QTest::newRow("121") << qint64(121) << QStringLiteral("浙江语");
        // From here on the values are not in the table, and each falls back to the first language.
        // 1100 and -110 resemble the valid 110, so a match on part of the digits would show.
        QTest::newRow("0") << qint64(0) << QStringLiteral("普通话");
        QTest::newRow("3") << qint64(3) << QStringLiteral("普通话");
        QTest::newRow("1100") << qint64(1100) << QStringLiteral("普通话");
        QTest::newRow("-10") << qint64(-10) << QStringLiteral("普通话");
        QTest::newRow("-110") << qint64(-110) << QStringLiteral("普通话");
    }
    void languageName()
    {
        QFETCH(qint64, language);
        QFETCH(QString, name);
        QCOMPARE(getLanguageName(language), name);
    }

    // Reading stops at the first element that does not fit and keeps those before it. With a, a
    // bad b and a good c, the result is a alone, not a and c.
    void listReader_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        const auto body = [](const QJsonArray &data) { return QJsonDocument(QJsonObject {{"data", data}}).toJson(); };
        // Undefined stands for a missing key, while Null stays in the element as an explicit null.
        // The reader has to refuse both.
        const auto changed = [](const QString &id, const QString &key, const QJsonValue &value) {
            QJsonObject element = task(id);
            if (value.isUndefined())
                element.remove(key);
            else
                element.insert(key, value);
            return element;
        };
        // An unknown key does no harm, even with a null value that would end the list under a
        // required key.
        QJsonObject extra = task("b");
        extra.insert("extra", QJsonValue::Null);
        QTest::newRow("tasks, other keys ignored") << body({task("a"), extra}) << QStringList {"a", "b"};
        QTest::newRow("empty data") << body({}) << QStringList {};
        QTest::newRow("no data") << QByteArray(R"({"code":200})") << QStringList {};
        QTest::newRow("data not an array") << QByteArray(R"({"data":{"id":"a"}})") << QStringList {};
        QTest::newRow("body an array") << QJsonDocument(QJsonArray {task("a")}).toJson() << QStringList {};
        QTest::newRow("body text") << QByteArray("\"<html>nope</html>\"") << QStringList {};
        QTest::newRow("second state null")
            << body({task("a"), changed("b", "state", QJsonValue::Null), task("c")}) << QStringList {"a"};
        // The number has to be a JSON number: the text "110" is not converted, and the fraction in
        // the next row is not rounded.
        QTest::newRow("second language text")
            << body({task("a"), changed("b", "language", "110")}) << QStringList {"a"};
        QTest::newRow("second language fraction")
            << body({task("a"), changed("b", "language", 1.5)}) << QStringList {"a"};
        QTest::newRow("first id a number") << body({changed("a", "id", 7), task("b")}) << QStringList {};
        QTest::newRow("second fileName missing")
            << body({task("a"), changed("b", "fileName", QJsonValue::Undefined)}) << QStringList {"a"};
        QTest::newRow("second ossNoneWord null")
            << body({task("a"), changed("b", "ossNoneWord", QJsonValue::Null)}) << QStringList {"a"};
        QTest::newRow("element not an object") << body({task("a"), 5, task("b")}) << QStringList {"a"};
    }
    void listReader()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        const QJsonValue value = parse(body);
        // Many rows expect an empty list, which a row with mistyped JSON would also give. This
        // check keeps such a row from passing by accident.
        QVERIFY2(!value.isUndefined(), body.constData());
        QStringList read;
        for (const AsrResponseItem &item : readAsrResponseItems(value))
            read.append(item.id);
        QCOMPARE(read, ids);
    }

    // Compares the whole item at once, so two swapped fields would show. The start time here has a
    // space where task() has a T, and it must come through as the same text, not reformatted.
    void listReaderFields()
    {
        QJsonObject element = task("x1");
        element.insert("fileName", QStringLiteral("会议.mp3"));
        element.insert("startTime", "2024-05-01 10:00:00");
        element.insert("ossNoneWord", "https://r/x1");
        element.insert("state", 2);
        const QList<AsrResponseItem> items = readAsrResponseItems(QJsonObject {{"data", QJsonArray {element}}});
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0], (AsrResponseItem {"x1", "会议.mp3", 110, "2024-05-01 10:00:00", "https://r/x1", 2}));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("http://h:1");
        // kAllStates leaves the value empty but keeps the key. State 0 is a real filter and must
        // be written out, as the "list done" row shows.
        QTest::newRow("list all") << AsrService::listAddress(base, kAllStates)
                                  << "http://h:1/api/asr/getListData?state=";
        QTest::newRow("list failed") << AsrService::listAddress(base, 2) << "http://h:1/api/asr/getListData?state=2";
        QTest::newRow("list done") << AsrService::listAddress(base, 0) << "http://h:1/api/asr/getListData?state=0";
        QTest::newRow("upload") << AsrService::uploadAddress(base, "119") << "http://h:1/api/asr/upload?type=119";
        QTest::newRow("delete") << AsrService::deleteAddress(base, "5f2a") << "http://h:1/api/asr/delRec?id=5f2a";
        // Characters with a meaning in an address are percent-encoded: & becomes %26, = %3D, /
        // %2F, # %23 and a space %20. The dots stay, but with the slashes encoded they no longer
        // form a path step.
        QTest::newRow("delete encoded") << AsrService::deleteAddress(base, "a&b=c/../d#e f")
                                        << "http://h:1/api/asr/delRec?id=a%26b%3Dc%2F..%2Fd%23e%20f";
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(address, expected);
    }

    // The id arrives at the server as one query value, whatever it holds.
    void deleteIdReachesServerIntact()
    {
        TestServer server;
        QVERIFY(server.listen());
        // Left unencoded, the & would start a second parameter, the # would cut off the rest, and
        // /../ could change the path.
        const QString id = QStringLiteral("a&state=1/../x#y 会");
        QVERIFY(await(AsrService::deleteResource(AsrService::deleteAddress(server.baseUrl(), id), kToken)).ok());
        QCOMPARE(server.requests().constFirst().path(), QStringLiteral("/api/asr/delRec"));
        QCOMPARE(server.requests().constFirst().query("id"), id);
        // A bare & in the id would show up here as a state beginning with 1.
        QCOMPARE(server.requests().constFirst().query("state"), QString());
    }

    void headersPerMethod_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType"); // "" = none sent
        QTest::addColumn<int>("overlay");
        QTest::addColumn<QString>("status");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray() << int(Feedback::Loading)
                             << QStringLiteral("正在获取数据，请稍候...");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray("application/json") << int(Feedback::None)
                                << QString();
        // The expected type stops at "boundary=" because it is compared as a prefix; the boundary
        // that follows is not fixed by the test.
        QTest::newRow("POST") << QByteArray("POST") << QByteArray("multipart/form-data; boundary=")
                              << int(Feedback::Loading) << QStringLiteral("正在提交数据，请稍候...");
    }
    void headersPerMethod()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(int, overlay);
        QFETCH(QString, status);

        TestServer server;
        QVERIFY(server.listen());
        OverlaySeen seen;
        // The overlay can be observed only while the request is pending, since it is gone again
        // once await returns. The handler therefore takes the snapshot before it answers.
        server.setHandler([&seen](const RecordedRequest &) {
            seen = {Feedback::instance()->overlay(), Feedback::instance()->overlayText()};
            return ScriptedReply::json(R"({"data":[]})");
        });
        QTemporaryDir dir;
        const QString audio = dir.filePath("a.wav");
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        // Closing flushes the buffered bytes, so postFile, which gets only the path, finds the
        // full content on disk.
        file.close();

        const QString url = server.url("/api/asr/x").toString();
        HttpReply reply;
        if (method == "GET")
            reply = await(AsrService::get(url, kToken));
        else if (method == "DELETE")
            reply = await(AsrService::deleteResource(url, kToken));
        else
            reply = await(AsrService::postFile(url, kToken, "10", audio));
        QVERIFY(reply.ok());
        // Also shows that a request did arrive. Without it, the DELETE row could pass on the
        // default None in OverlaySeen.
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, method);
        // The bare token, no scheme word in front.
        QCOMPARE(request.header("Authorization"), kToken.toUtf8());
        if (contentType.isEmpty())
            QVERIFY(!request.hasHeader("Content-Type"));
        else
            QVERIFY2(
                request.header("Content-Type").startsWith(contentType), request.header("Content-Type").constData());
        QCOMPARE(int(seen.kind), overlay);
        // With no overlay expected, its text has no meaning and is not compared.
        if (overlay != Feedback::None)
            QCOMPARE(seen.text, status);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void uploadAsServerReadsIt()
    {
        TestServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        const QString audio = QDir(dir.path()).filePath(QStringLiteral("会议.mp3"));
        // The pattern i * 7 cut to one byte runs through all 256 values before it repeats, because
        // 7 is odd; index 37 gives 259, stored as 3. Zero bytes, line breaks and invalid UTF-8
        // thus occur in the body, and any text handling on the way would change it.
        QByteArray content(70000, '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 7);
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        qint64 lastSent = 0, lastTotal = 0;
        QString lineName;
        UploadList *uploads = UploadList::instance();
        connect(uploads, &UploadList::dataChanged, this, [&] {
            const QModelIndex line = uploads->index(0);
            // The total is 0 until progress is known, and also when row 0 no longer exists,
            // because an invalid index yields an empty value. Skipping those cases keeps the last
            // real progress for the checks below.
            if (line.data(UploadList::TotalRole).toLongLong() > 0) {
                lastSent = line.data(UploadList::SentRole).toLongLong();
                lastTotal = line.data(UploadList::TotalRole).toLongLong();
                lineName = line.data(UploadList::NameRole).toString();
            }
        });
        const HttpReply reply
            = await(AsrService::postFile(AsrService::uploadAddress(server.baseUrl(), "119"), kToken, "119", audio));
        // The lambda refers to local variables, while the upload list and this object both outlive
        // the function. A later upload would otherwise write to variables that are gone.
        disconnect(uploads, nullptr, this, nullptr);
        QVERIFY(reply.ok());

        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.path(), QStringLiteral("/api/asr/upload"));
        QCOMPARE(request.query("type"), QStringLiteral("119"));
        // The announced length has to match the multipart body exactly, including the boundaries
        // and part headers.
        QCOMPARE(request.header("Content-Length").toLongLong(), request.body.size());
        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), request.body);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].header("Content-Disposition"), QByteArray("form-data; name=\"type\""));
        QCOMPARE(parts[0].body, QByteArray("119"));
        // The name travels as raw UTF-8 inside the quotes.
        QCOMPARE(parts[1].header("Content-Disposition"),
            QStringLiteral("form-data; name=\"file\"; filename=\"会议.mp3\"").toUtf8());
        QCOMPARE(parts[1].header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(parts[1].body.size(), content.size());
        QCOMPARE(parts[1].body, content);
        // The overlay's line for the file showed how far the upload had got, up to the whole
        // body, and went with the upload.
        QCOMPARE(lineName, QStringLiteral("会议.mp3"));
        // The total counts the whole multipart body, so it may exceed the 70000 bytes of the file
        // but never fall below them.
        QVERIFY(lastTotal >= content.size());
        QCOMPARE(lastSent, lastTotal);
        QCOMPARE(uploads->count(), 0);
    }

    // A quote or line break in a file name cannot end its header or add one.
    void uploadFileNameCannotForgeHeaders()
    {
#if defined(Q_OS_WIN)
        QSKIP("Windows file names cannot hold quotes or line breaks");
#endif
        TestServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        // The name tries to close the quoted value, add a second name parameter and start a header
        // line of its own.
        const QString audio = QDir(dir.path()).filePath(QStringLiteral("a\"; name=\"type\r\nX-Evil: 1.mp3"));
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID3");
        file.close();
        QVERIFY(
            await(AsrService::postFile(server.url("/api/asr/upload?type=10").toString(), kToken, "10", audio)).ok());
        const RecordedRequest &request = server.requests().constFirst();
        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), request.body);
        QCOMPARE(parts.size(), 2);
        // Content-Disposition and Content-Type; an unencoded line break would have made X-Evil a
        // third.
        QCOMPARE(parts[1].headers.size(), 2);
        // Only the quote and the line break characters are encoded, as %22, %0D and %0A.
        // Semicolon, equals sign, colon and spaces stay, being harmless inside the quotes.
        QCOMPARE(parts[1].header("Content-Disposition"),
            QByteArray("form-data; name=\"file\"; filename=\"a%22; name=%22type%0D%0AX-Evil: 1.mp3\""));
        QCOMPARE(parts[1].body, QByteArray("ID3"));
    }

    void uploadOfMissingFileSendsNothing()
    {
        TestServer server;
        QVERIFY(server.listen());
        // Counting the signal is stricter than looking at the final state: an overlay that was
        // shown and dismissed again would also fail.
        QSignalSpy overlay(Feedback::instance(), &Feedback::overlayChanged);
        const HttpReply reply = await(AsrService::postFile(server.url("/api/asr/upload?type=10").toString(), kToken,
            "10", QDir::temp().filePath("no-such-dir/none.mp3")));
        QVERIFY(!reply.ok());
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(overlay.count(), 0);
    }

    // Covers two ways to fail: the server answers with an error status, or the connection ends
    // with no answer at all.
    void failuresDismissTheOverlay_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::newRow("401") << ScriptedReply::json(R"({"msg":"unauthorized"})", 401);
        ScriptedReply serverError = ScriptedReply::text("oops");
        serverError.status = 500;
        QTest::newRow("500") << serverError;
        QTest::newRow("dropped") << ScriptedReply::drop();
    }
    void failuresDismissTheOverlay()
    {
        QFETCH(ScriptedReply, answer);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(answer); // a dropped GET is sent again once
        const HttpReply reply = await(AsrService::get(AsrService::listAddress(server.baseUrl(), 3), kToken));
        QVERIFY(!reply.ok());
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // One confirmation sends the audio once, even when the connection breaks after the body went out.
    void uploadIsSentOnceWhenTheConnectionDrops()
    {
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(ScriptedReply::drop()); // reads the whole body, then hangs up
        QTemporaryDir dir;
        const QString audio = dir.filePath("a.wav");
        QFile file(audio);
        // Sets the size without writing any content, as only the amount of data matters here.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(2'000'000));
        file.close();
        const HttpReply reply
            = await(AsrService::postFile(AsrService::uploadAddress(server.baseUrl(), "10"), kToken, "10", audio));
        QVERIFY(!reply.ok());
        // The check above leaves the function when the reply is ok, so the error is read only for
        // a failed request.
        QCOMPARE(reply.error->kind, HttpError::Kind::Connection);
        // Unlike a GET, an upload must not be repeated after a drop: the server may already have
        // the audio, and a second request would be counted here.
        QCOMPARE(server.requestsTo("/api/asr/upload").size(), 1);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void listReplyAsSent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QJsonObject odd = task("b");
        odd.insert("fileName", QStringLiteral("会议.mp3"));
        const QByteArray list = QJsonDocument(QJsonObject {{"data", QJsonArray {task("a"), odd}}}).toJson();
        QTest::newRow("plain") << list;
        QTest::newRow("after a byte-order mark") << "\xEF\xBB\xBF" + list;
        QByteArray stray = list;
        // Leaves invalid UTF-8 inside a JSON string. The file name may suffer, but both tasks
        // still have to be read.
        stray.replace("会", "\xE4\xBC"); // the first two bytes of 会 alone
        QTest::newRow("with a truncated character") << stray;
    }
    void listReplyAsSent()
    {
        // Every task of a list reply is read, whatever the bytes around its JSON.
        QFETCH(QByteArray, body);
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(body));
        const HttpReply reply = await(AsrService::get(AsrService::listAddress(server.baseUrl(), 3), kToken));
        QVERIFY(reply.ok());
        QVERIFY(reply.isJson);
        QCOMPARE(readAsrResponseItems(reply.body()).size(), 2);
    }

    // A login page sent with a success status counts as a successful reply, so callers cannot rely
    // on ok() alone. The body is kept as text, and the list reader turns it into an empty list.
    void htmlReplyStaysText()
    {
        TestServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::text("<html><body>login</body></html>", "text/html"));
        const HttpReply reply = await(AsrService::get(AsrService::listAddress(server.baseUrl(), 3), kToken));
        QVERIFY(reply.ok());
        QVERIFY(!reply.isJson);
        QVERIFY(readAsrResponseItems(reply.body()).isEmpty());
    }
};

// Starts a core application without a GUI, which supplies the event loop that await and the
// sockets need and lets the tests run without a display.
QTEST_GUILESS_MAIN(TestAsrService)
#include "tst_asrservice.moc"
