/*
 * Checks how replies of the account service and the version manifest are read, and which requests
 * are sent to get them. Some tests hand JSON straight to the reading functions; the others start
 * their own local server, point the deployment settings at it and wait for the real call, so the
 * first recorded request is the one under test. Sign-in and token check turn a body of the wrong
 * shape into default values and fail on an error status. The version check is stricter and also
 * fails when the body is not a JSON object.
 */
#include "cloudservice.h"
#include "deployment.h"
#include "testserver.h"
#include "versioncheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A QJsonDocument holds an object or an array at its top level, so the text is wrapped in an array
// to let a bare string such as "login ok" through as well. Text that does not parse gives an empty
// array, and at(0) then yields an undefined value instead of crashing.
QJsonValue parse(const QByteArray &json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

// Both base URLs lead to the same server, so tests tell the calls apart by path. The URL is read
// at the moment of this call, which is why the tests call listen() first.
void pointAt(const TestServer &server)
{
    Deployment::Settings settings;
    settings.saasBaseUrl = server.baseUrl();
    settings.cloudSiteBaseUrl = server.baseUrl();
    Deployment::setSettings(settings);
}

} // namespace

class TestAccountReplies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loginResult_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("token");

        QTest::newRow("accepted") << QByteArray(R"({"success":true,"data":"tok"})") << true << "tok";
        // The data text is kept on a refusal too, so a caller must look at success before using it
        // as a token.
        QTest::newRow("refused") << QByteArray(R"({"success":false,"data":"msg"})") << false << "msg";
        QTest::newRow("success without data") << QByteArray(R"({"success":true})") << true << "";
        // Data that is missing, null or not a string reads as empty and does not undo the success.
        QTest::newRow("data null") << QByteArray(R"({"success":true,"data":null})") << true << "";
        QTest::newRow("data a number") << QByteArray(R"({"success":true,"data":5})") << true << "";
        // Only a JSON boolean counts as success: "true" and 1 both read as false, while the data
        // beside them is still taken.
        QTest::newRow("success a string") << QByteArray(R"({"success":"true","data":"tok"})") << false << "tok";
        QTest::newRow("success a number") << QByteArray(R"({"success":1,"data":"tok"})") << false << "tok";
        QTest::newRow("empty object") << QByteArray("{}") << false << "";
        QTest::newRow("array") << QByteArray(R"([{"success":true,"data":"tok"}])") << false << "";
        QTest::newRow("text body") << QByteArray(R"("login ok")") << false << "";
    }

    void loginResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, token);
        const LoginResult result = readLoginResult(parse(body));
        QCOMPARE(result.success, success);
        QCOMPARE(result.data, token);
    }

    void loginInfo_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("fields"); // username, clientName, description, enabled, clientId

        // What each field holds when nothing is read into it. Since enabled defaults to false, an
        // unreadable reply looks like a disabled account.
        const QStringList defaults{"N/A", "未登录", "N/A", "false", "N/A"};
        QTest::newRow("complete")
            << QByteArray(R"({"data":{"clientInfo":{"username":"u","clientName":"c","description":"d","enabled":true,"clientId":"i","extra":1}}})")
            << QStringList{"u", "c", "d", "true", "i"};
        QTest::newRow("empty object") << QByteArray("{}") << defaults;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << defaults;
        QTest::newRow("empty clientInfo") << QByteArray(R"({"data":{"clientInfo":{}}})") << defaults;
        // Members are read in a fixed order and a wrong type stops the reading. The username
        // before clientName is kept, while the valid description, enabled and clientId after it
        // stay at their defaults.
        QTest::newRow("clientName a number ends the reading")
            << QByteArray(R"({"data":{"clientInfo":{"username":"u","clientName":7,"description":"d","enabled":true,"clientId":"i"}}})")
            << QStringList{"u", "未登录", "N/A", "false", "N/A"};
        // Unlike a wrong type, a null or absent member is only passed over: username and
        // description keep their defaults, yet enabled and clientId are still read.
        QTest::newRow("null members keep defaults and reading goes on")
            << QByteArray(R"({"data":{"clientInfo":{"username":null,"clientName":"c","enabled":true,"clientId":"i"}}})")
            << QStringList{"N/A", "c", "N/A", "true", "i"};
        // The string is not converted. It stops the reading between description and clientId, so
        // clientId stays at its default although the body has one.
        QTest::newRow("enabled a string")
            << QByteArray(R"({"data":{"clientInfo":{"username":"u","clientName":"c","description":"d","enabled":"true","clientId":"i"}}})")
            << QStringList{"u", "c", "d", "false", "N/A"};
        QTest::newRow("clientInfo an array") << QByteArray(R"({"data":{"clientInfo":[]}})") << defaults;
        QTest::newRow("data a string") << QByteArray(R"({"data":"x"})") << defaults;
        QTest::newRow("body an array") << QByteArray("[]") << defaults;
        QTest::newRow("body text") << QByteArray(R"("ok")") << defaults;
    }

    void loginInfo()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, fields);
        const LoginInfo info = readLoginInfo(parse(body));
        // Turning enabled into text lets one list comparison cover all five fields. The extra
        // parentheses keep the macro from splitting its arguments at the commas inside the braces.
        QCOMPARE((QStringList{info.username, info.clientName, info.description,
                              info.enabled ? "true" : "false", info.clientId}),
                 fields);
    }

    void loginSendsMembersInOrder()
    {
        TestServer server;
        QVERIFY(server.listen());
        pointAt(server);
        server.enqueue(ScriptedReply::json(R"({"success":true,"data":"tok"})"));
        // The trailing space must survive, so the name is sent untrimmed, and the quote in the
        // password must arrive escaped.
        const CallResult<LoginResult> result = QCoro::waitFor(login("张三 ", "p\"w"));
        QVERIFY(result.ok());
        QVERIFY(result.value.success);
        QCOMPARE(result.value.data, "tok");
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), "/api/client-info/generateAccessToken");
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Compared as raw bytes and not as parsed JSON, so a change in member order fails here
        // too.
        QCOMPARE(request.body, QByteArray("{\"clientId\":\"张三 \",\"username\":\"张三 \",\"clientSecret\":\"p\\\"w\",\"ttl\":7200}"));
    }

    void replyAsTextIsMalformedNotAFailure()
    {
        TestServer server;
        QVERIFY(server.listen());
        pointAt(server);
        // The same content as an accepted login, but served as text it is not read as JSON. The
        // call still succeeds and returns the defaults.
        server.enqueue(ScriptedReply::text(R"({"success":true,"data":"tok"})"));
        const CallResult<LoginResult> result = QCoro::waitFor(login("a", "b"));
        QVERIFY(result.ok());
        QVERIFY(!result.value.success);
        QCOMPARE(result.value.data, "");
    }

    void transportFailures()
    {
        TestServer server;
        QVERIFY(server.listen());
        pointAt(server);
        // The default reply answers both calls. Its body would pass as a login, so the status
        // alone has to make them fail.
        server.setDefaultReply(ScriptedReply::json(R"({"success":true,"data":"tok"})", 500));
        QVERIFY(!QCoro::waitFor(login("a", "b")).ok());
        QVERIFY(!QCoro::waitFor(getUserInfo("tok")).ok());
    }

    void tokenCheckEncodesTheToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("target");

        QTest::newRow("plain token unchanged")
            << "aZ09-_.x" << QByteArray("/api/client-info/checkAccessToken?accessToken=aZ09-_.x");
        // Unencoded, the & would start a second parameter and the # would cut the query short.
        // Encoded, & = # space + / become %26 %3D %23 %20 %2B %2F.
        QTest::newRow("delimiters encoded")
            << "a&admin=1#b c+/" << QByteArray("/api/client-info/checkAccessToken?accessToken=a%26admin%3D1%23b%20c%2B%2F");
    }

    void tokenCheckEncodesTheToken()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, target);
        TestServer server;
        QVERIFY(server.listen());
        pointAt(server);
        server.enqueue(ScriptedReply::json(R"({"data":{"clientInfo":{"clientName":"c","enabled":true}}})"));
        const CallResult<LoginInfo> result = QCoro::waitFor(getUserInfo(token));
        QVERIFY(result.ok());
        QCOMPARE(result.value.clientName, "c");
        QVERIFY(result.value.enabled);
        const RecordedRequest &request = server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("GET"));
        // The raw target shows the exact encoding, and the decoded parameter below shows that the
        // token arrives whole.
        QCOMPARE(request.target, target);
        QCOMPARE(request.query("accessToken"), token);
    }

    void responseParseSkipsMalformedEntries()
    {
        // An entry is dropped when its version is a string or a fraction, its download address is
        // null, or it is no object at all. A dropped entry does not affect its neighbours, and
        // neither an extra member nor an unfamiliar platform name is a reason to drop one.
        const QJsonObject manifest = parse(
            R"({"macOS": {"version": "118", "downloadurl": "m", "history": "h"},)"
            R"("Windows": {"version": 117, "downloadurl": "https://x/w.exe", "history": "修复"},)"
            R"("Android": {"version": 117.5, "downloadurl": "a", "history": "h"},)"
            R"("iOS": {"version": 120, "downloadurl": null, "history": "h"},)"
            R"("Linux": "not an object",)"
            R"("Other": {"version": 3, "downloadurl": "o", "history": "h", "extra": true}})")
                                         .toObject();
        const QMap<QString, VersionInfo> entries = responseParse(manifest);
        // QMap returns its keys sorted, so the expected order is alphabetical and not that of the
        // manifest.
        QCOMPARE(entries.keys(), (QStringList{"Other", "Windows"}));
        QCOMPARE(entries["Windows"].version, 117);
        QCOMPARE(entries["Windows"].downloadurl, "https://x/w.exe");
        QCOMPARE(entries["Windows"].history, "修复");
    }

    // The manifest entry this system consults: "Windows" on Windows, "Android" on Linux.
    static QByteArray ownPlatform()
    {
#if defined(Q_OS_WIN)
        return "Windows";
#else
        return "Android";
#endif
    }

    void checkNewVersion_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("version"); // 0: nothing newer

        const auto entry = [](const QByteArray &version) {
            return QByteArray(R"({"version":)") + version + R"(,"downloadurl":"https://dl/x","history":"h"})";
        };
        // Left open on purpose: each row adds an entry and the closing brace.
        const QByteArray own = "{\"" + ownPlatform() + "\":";
        // Every platform name the manifest may hold except this system's own.
        QByteArray others;
        for (const QByteArray name : {"macOS", "Windows", "Android"}) {
            // The first name opens the object and later ones add a comma. Version 200 is above
            // every build used here, so picking another platform's entry would show up as an
            // update.
            if (name != ownPlatform())
                others += (others.isEmpty() ? "{\"" : ",\"") + name + "\":" + entry("200");
        }
        others += "}";
        // The rows place the running build at 116: 117 is reported, while 116 itself and 3 are
        // not.
        QTest::newRow("newer") << ScriptedReply::json(own + entry("117") + "}") << true << qint64(117);
        QTest::newRow("same build") << ScriptedReply::json(own + entry("116") + "}") << true << qint64(0);
        QTest::newRow("older build") << ScriptedReply::json(own + entry("3") + "}") << true << qint64(0);
        // An unusable entry for this system means nothing newer, not a failed check.
        QTest::newRow("fractional version") << ScriptedReply::json(own + entry("117.5") + "}") << true << qint64(0);
        QTest::newRow("version a string") << ScriptedReply::json(own + entry("\"117\"") + "}") << true << qint64(0);
        QTest::newRow("other platforms only") << ScriptedReply::json(others) << true << qint64(0);
        // mid(1) drops the brace that opens own, because the macOS text has already opened the
        // object. The bad neighbour must not hide version 130.
        QTest::newRow("malformed neighbour")
            << ScriptedReply::json(R"({"macOS":{"version":"x"},)" + own.mid(1) + entry("130") + "}") << true << qint64(130);
        QTest::newRow("empty object") << ScriptedReply::json("{}") << true << qint64(0);
        // The manifest text is valid, so only being served as text makes this fail, where a login
        // reply would merely read as defaults.
        QTest::newRow("served as text") << ScriptedReply::text(own + entry("117") + "}") << false << qint64(0);
        QTest::newRow("array") << ScriptedReply::json("[]") << false << qint64(0);
        QTest::newRow("not found") << ScriptedReply::json("{}", 404) << false << qint64(0);
    }

    void checkNewVersion()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, ok);
        QFETCH(qint64, version);
        // ownPlatform() repeats the choice made by the code under test. If the two disagreed, the
        // rows would script the wrong entry, so this is checked first.
        QCOMPARE(versionPlatformName().toUtf8(), ownPlatform());
        TestServer server;
        QVERIFY(server.listen());
        pointAt(server);
        server.enqueue(reply);
        // The leading :: is needed because the plain name would find this test method instead of
        // the free function.
        const CallResult<std::optional<VersionInfo>> result = QCoro::waitFor(::checkNewVersion());
        QCOMPARE(server.requests().constFirst().path(), "/assets/version.json");
        QCOMPARE(result.ok(), ok);
        if (!ok)
            return;
        // Version 0 in a row stands for an empty optional, so a successful check without news
        // carries no VersionInfo.
        QCOMPARE(result.value.has_value(), version != 0);
        if (result.value) {
            QCOMPARE(result.value->version, version);
            QCOMPARE(result.value->downloadurl, "https://dl/x");
        }
    }
};

QTEST_GUILESS_MAIN(TestAccountReplies)
#include "tst_accountreplies.moc"
