// Sign-in, token check and the web tool pages of the demo cloud service.

#include "httptestclient.h"
#include "signin.h"
#include "testserver.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

// Signs in over HTTP and uses the returned token on the token check and on the tool pages, which
// is the path a client takes. Data tables hold the accepted, refused and malformed cases, and each
// slot without the _data suffix runs once per row of its table. One server and one client serve
// all tests, and a test that needs a token signs in for itself, so none depends on a token from
// another. The free function signIn does this for them; it is written ::signIn because the class
// has a slot of the same name.
class CloudServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signIn_data();
    void signIn();
    void malformedSignIn_data();
    void malformedSignIn();
    void tokenCheckRefusesUnknownTokens_data();
    void tokenCheckRefusesUnknownTokens();
    void tokenExpiresAfterTtl();
    void tokensAreNotStoredInClear();
    void webToolPages_data();
    void webToolPages();

private:
    // Only builds the URL. The token is appended as it stands, without encoding, so a broken
    // escape such as %ZZ stays in the URL for the refusal test.
    QString tokenCheck(const QString &token) const
    {
        return server_.url(QStringLiteral("/api/client-info/checkAccessToken?accessToken=")) + token;
    }

    TestServer server_;
    HttpTestClient client_;
};

void CloudServiceTest::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
}

// The enabled column matters only in accepted rows, because the test returns before reading it in
// the others.
void CloudServiceTest::signIn_data()
{
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("demo account") << kDemoUser << kDemoUser << kDemoPassword << true << true;
    // A disabled account still gets a token, and only the client information tells that it is
    // disabled. The tool pages then refuse that token with 403.
    QTest::newRow("disabled account signs in but is not enabled")
        << kDisabledUser << kDisabledUser << kDemoPassword << true << false;
    QTest::newRow("wrong password") << kDemoUser << kDemoUser << QStringLiteral("demo124") << false << false;
    // The password must match exactly; the server may not trim it.
    QTest::newRow("password with trailing space")
        << kDemoUser << kDemoUser << kDemoPassword + QLatin1Char(' ') << false << false;
    QTest::newRow("empty password") << kDemoUser << kDemoUser << QString() << false << false;
    QTest::newRow("unknown account") << QStringLiteral("nobody") << QStringLiteral("nobody") << kDemoPassword
                                     << false << false;
    QTest::newRow("login name in other case") << QStringLiteral("DEMO") << QStringLiteral("DEMO")
                                              << kDemoPassword << false << false;
    // Both accounts exist and accept this password, as the first two rows show, so only the
    // mismatch can cause the refusal.
    QTest::newRow("clientId and username differ")
        << kDemoUser << kDisabledUser << kDemoPassword << false << false;
}

// Posts the request itself instead of using ::signIn, because it needs the whole answer and has to
// send differing names.
void CloudServiceTest::signIn()
{
    QFETCH(QString, clientId);
    QFETCH(QString, username);
    QFETCH(QString, secret);
    QFETCH(bool, accepted);
    QFETCH(bool, enabled);

    const QJsonObject body{{QStringLiteral("clientId"), clientId},
                           {QStringLiteral("username"), username},
                           {QStringLiteral("clientSecret"), secret},
                           {QStringLiteral("ttl"), 7200}};
    const HttpReply reply = client_.post(server_.url(QStringLiteral("/api/client-info/generateAccessToken")),
                                         QJsonDocument(body).toJson(), "application/json");
    // Well-formed requests get 200 even when the sign-in is refused; the refusal is in the success
    // member. Only malformed requests get an error status.
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.contentType.startsWith("application/json"));
    const QJsonObject answer = reply.json();
    // Compares JSON values rather than toBool(), which would turn a missing member into false and
    // let it pass in the refused rows.
    QCOMPARE(answer.value(QStringLiteral("success")), QJsonValue(accepted));
    const QString token = answer.value(QStringLiteral("data")).toString();
    // A token is present exactly when the sign-in is accepted.
    QCOMPARE(!token.isEmpty(), accepted);
    if (!accepted)
        return;

    const HttpReply check = client_.get(tokenCheck(token));
    QCOMPARE(check.status, 200);
    const QJsonObject info = check.json()
                                 .value(QStringLiteral("data")).toObject()
                                 .value(QStringLiteral("clientInfo")).toObject();
    // Accepted rows have the same clientId and username, so one value serves for both comparisons.
    QCOMPARE(info.value(QStringLiteral("username")).toString(), clientId);
    QCOMPARE(info.value(QStringLiteral("clientId")).toString(), clientId);
    QVERIFY(!info.value(QStringLiteral("clientName")).toString().isEmpty());
    QVERIFY(info.value(QStringLiteral("description")).isString());
    QCOMPARE(info.value(QStringLiteral("enabled")), QJsonValue(enabled));
}

// Each body breaks the request format in some way, before any question of whether the account is
// right.
void CloudServiceTest::malformedSignIn_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");

    const QByteArray json = "application/json";
    QTest::newRow("not JSON") << QByteArray("{\"clientId\": ") << json << 400;
    QTest::newRow("empty body") << QByteArray() << json << 400;
    // Valid JSON, but the request has to be an object.
    QTest::newRow("array") << QByteArray("[1, 2]") << json << 400;
    QTest::newRow("missing clientSecret")
        << QByteArray(R"({"clientId":"demo","username":"demo","ttl":7200})") << json << 400;
    QTest::newRow("clientId a number")
        << QByteArray(R"({"clientId":7,"username":"demo","clientSecret":"x","ttl":7200})") << json << 400;
    // The digits are right but the type is not: a ttl in quotes is refused, not converted.
    QTest::newRow("ttl a string")
        << QByteArray(R"({"clientId":"demo","username":"demo","clientSecret":"x","ttl":"7200"})") << json << 400;
    // 1.5 is a proper JSON number, so the check for a whole number has to be made separately.
    QTest::newRow("ttl not whole")
        << QByteArray(R"({"clientId":"demo","username":"demo","clientSecret":"x","ttl":1.5})") << json << 400;
    QTest::newRow("ttl zero")
        << QByteArray(R"({"clientId":"demo","username":"demo","clientSecret":"x","ttl":0})") << json << 400;
    // The body is complete multipart data with a matching boundary, so it is refused for its
    // format and not for being broken.
    QTest::newRow("form instead of JSON")
        << QByteArray("--b\r\nContent-Disposition: form-data; name=\"clientId\"\r\n\r\ndemo\r\n--b--\r\n")
        << QByteArray("multipart/form-data; boundary=b") << 400;
    // The body has 13 + 71,680 + 2 = 71,695 bytes. It also lacks required members, which alone
    // would give 400, so 413 shows that the size is judged first.
    QTest::newRow("oversized body")
        << QByteArray(R"({"clientId":")") + QByteArray(70 * 1024, 'x') + QByteArray(R"("})") << json << 413;
}

// Unlike a refused account, a malformed request carries its error both as the HTTP status and as
// code in the body.
void CloudServiceTest::malformedSignIn()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);

    const HttpReply reply = client_.post(server_.url(QStringLiteral("/api/client-info/generateAccessToken")),
                                         body, contentType);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value(QStringLiteral("success")), QJsonValue(false));
    QCOMPARE(reply.json().value(QStringLiteral("code")).toInt(), status);
}

// The tokens are empty, 64 hex digits that were made up, and text with the invalid escape %ZZ. All
// must give a plain 401, with no separate status for a malformed token.
void CloudServiceTest::tokenCheckRefusesUnknownTokens_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("empty") << QString();
    QTest::newRow("made up") << QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    QTest::newRow("garbage") << QStringLiteral("%00%ZZ");
}

void CloudServiceTest::tokenCheckRefusesUnknownTokens()
{
    QFETCH(QString, token);
    const HttpReply reply = client_.get(tokenCheck(token));
    QCOMPARE(reply.status, 401);
    QCOMPARE(reply.json().value(QStringLiteral("success")), QJsonValue(false));
}

// Asks for a ttl of 1 to keep the wait short.
void CloudServiceTest::tokenExpiresAfterTtl()
{
    const QString token = ::signIn(client_, server_.baseUrl(), kDemoUser, kDemoPassword, 1);
    QVERIFY(!token.isEmpty());
    // Has to follow the sign-in at once, while the token is still valid. Without this check a
    // token that never worked would also pass the refusal below.
    QCOMPARE(client_.get(tokenCheck(token)).status, 200);
    QVERIFY(waitUntilRefused(client_, server_.baseUrl(), token));
    // The tool pages must refuse the expired token as well. They name the parameter access_token,
    // while the token check names it accessToken.
    QCOMPARE(client_.get(server_.url(QStringLiteral("/cloud-service/ocr/no-layout?access_token=")) + token).status,
             401);
}

// Signs in first, so that the server has issued a token to look for, and then searches the raw
// bytes of each data file.
void CloudServiceTest::tokensAreNotStoredInClear()
{
    const QString token = ::signIn(client_, server_.baseUrl(), kDemoUser, kDemoPassword);
    QVERIFY(!token.isEmpty());
    for (const QString &relative : server_.dataFiles()) {
        QFile file(server_.dataFolder() + QLatin1Char('/') + relative);
        // A file that cannot be read fails the test rather than being passed over.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file name is the failure message, so a failing run shows where the text was found.
        QVERIFY2(!content.contains(token.toLatin1()), qPrintable(relative));
        QVERIFY2(!content.contains("demo123"), qPrintable(relative));
    }
}

void CloudServiceTest::webToolPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("toolName");

    QTest::newRow("enterprise profile") << QStringLiteral("/cloud-service/enterprise/home/no-layout")
                                        << QStringLiteral("企业画像");
    QTest::newRow("text recognition") << QStringLiteral("/cloud-service/ocr/no-layout")
                                      << QStringLiteral("文字识别OCR");
    QTest::newRow("text comparison") << QStringLiteral("/cloud-service/text-compare/no-layout")
                                     << QStringLiteral("文本比对");
}

// Requests each page in four ways: with a valid token, an invented one, none at all, and one from
// a disabled account.
void CloudServiceTest::webToolPages()
{
    QFETCH(QString, path);
    QFETCH(QString, toolName);
    const QString prefix = server_.url(path) + QStringLiteral("?access_token=");

    const HttpReply valid = client_.get(prefix + ::signIn(client_, server_.baseUrl(), kDemoUser, kDemoPassword));
    QCOMPARE(valid.status, 200);
    QVERIFY(valid.contentType.startsWith("text/html"));
    QVERIFY(valid.text().contains(toolName));
    QVERIFY(valid.text().contains(QStringLiteral("青禾会计师事务所（演示）")));

    const HttpReply invalid = client_.get(prefix + QStringLiteral("not-a-token"));
    QCOMPARE(invalid.status, 401);
    // The text says "invalid or expired", so one message serves both cases.
    QVERIFY(invalid.text().contains(QStringLiteral("无效或已过期")));

    // Here the whole query is absent, not just the value, and the answer is still 401.
    const HttpReply missing = client_.get(server_.url(path));
    QCOMPARE(missing.status, 401);

    // This token is genuine, so the answer is 403 and not 401: the account is known but may not
    // use the page.
    const HttpReply disabled =
        client_.get(prefix + ::signIn(client_, server_.baseUrl(), kDisabledUser, kDemoPassword));
    QCOMPARE(disabled.status, 403);
    QVERIFY(disabled.text().contains(QStringLiteral("禁用")));
}

// Creates a core application only, with no GUI.
QTEST_GUILESS_MAIN(CloudServiceTest)
#include "tst_cloudservice.moc"
