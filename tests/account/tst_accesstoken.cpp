/*
 * Runs the access token lookup against a local scripted server and a fresh preference store,
 * checking when it asks for a new token and what it then saves. init() points the deployment
 * settings at the server and stores the login name and password. The tests seed a token or start
 * time where they need one, script the replies, wait for getSaaSToken() and compare the result,
 * the request count and the stored values. Time comes either from a fixed clock passed in or from
 * the default real one.
 */
#include "accesstoken.h"
#include "deployment.h"
#include "testpreferences.h"
#include "testserver.h"

#include <QTest>

namespace {

const QByteArray kAccepted = R"({"success":true,"data":"new-token"})";

// Captures the value by copy, so the clock outlives this call and gives the same reading however
// often it is asked.
WallClock fixedClock(qint64 now)
{
    return [now] { return now; };
}

} // namespace

class TestAccessToken : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestServer *m_server = nullptr;

private Q_SLOTS:
    void init()
    {
        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        Deployment::Settings settings;
        settings.saasBaseUrl = m_server->baseUrl();
        Deployment::setSettings(settings);
        useFreshPreferences(m_dir);
        store(Preferences::kLoginName, "service-name");
        store(Preferences::kPassword, "secret-pw");
    }

    void cleanup()
    {
        finishPreferences();
        delete m_server;
        m_server = nullptr;
    }

    void tokenAge_data()
    {
        QTest::addColumn<qint64>("tokenBegin"); // -1: never written
        QTest::addColumn<QString>("token");     // "": not stored
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("renews");

        const qint64 begin = 1700000000000;
        QTest::newRow("never renewed") << qint64(-1) << "old-token" << begin << true;
        // The limit itself still counts as fresh: an age of 5000000 ms keeps the token and 5000001
        // renews it.
        QTest::newRow("exactly the lifetime") << begin << "old-token" << begin + 5000000 << false;
        QTest::newRow("one past the lifetime") << begin << "old-token" << begin + 5000001 << true;
        // The age here is -60000 ms, which is below the limit, so a clock moved back causes no
        // renewal.
        QTest::newRow("clock set back") << begin << "old-token" << begin - 60000 << false;
        // Age alone decides: with a start time 1000 ms old, a missing token is returned as empty
        // and no request is made.
        QTest::newRow("recent without a token") << begin << "" << begin + 1000 << false;
        QTest::newRow("stale without a token") << begin << "" << begin + 9000000 << true;
    }

    void tokenAge()
    {
        QFETCH(qint64, tokenBegin);
        QFETCH(QString, token);
        QFETCH(qint64, now);
        QFETCH(bool, renews);
        if (tokenBegin != -1)
            storeInt(Preferences::kTokenBegin, tokenBegin);
        if (!token.isEmpty())
            store(Preferences::kToken, token);
        // Queued even for rows that expect no request, so an unwanted renewal would succeed and
        // show up in the count and the token.
        m_server->enqueue(ScriptedReply::json(kAccepted));

        const CallResult<QString> result = QCoro::waitFor(getSaaSToken(fixedClock(now)));
        QVERIFY(result.ok());
        QCOMPARE(m_server->requestCount(), renews ? 1 : 0);
        QCOMPARE(result.value, renews ? "new-token" : token);
        QCOMPARE(stored(Preferences::kToken), renews ? "new-token" : token);
        QCOMPARE(storedInt(Preferences::kTokenBegin), renews ? now : tokenBegin);
        if (renews) {
            // The stored login name (the service's), not anything typed.
            QCOMPARE(m_server->requests().constFirst().body,
                     QByteArray(R"({"clientId":"service-name","username":"service-name","clientSecret":"secret-pw","ttl":7200})"));
        }
    }

    void unusableRenewalStoresNothingAndIsRetried_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("refused") << QByteArray(R"({"success":false,"data":"bad credentials"})");
        QTest::newRow("success not a boolean") << QByteArray(R"({"success":"yes","data":"t"})");
        QTest::newRow("accepted without a token") << QByteArray(R"({"success":true})");
    }

    void unusableRenewalStoresNothingAndIsRetried()
    {
        QFETCH(QByteArray, reply);
        store(Preferences::kToken, "old-token");
        // At the fixed time 9000000 the age is 8999000 ms, above the limit, so both attempts below
        // are due for renewal.
        storeInt(Preferences::kTokenBegin, 1000);
        m_server->setDefaultReply(ScriptedReply::json(reply));

        // The second pass shows that the first left the start time alone: had it been moved to
        // 9000000, the age would be 0 and no second request would follow.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const CallResult<QString> result = QCoro::waitFor(getSaaSToken(fixedClock(9000000)));
            QVERIFY(result.ok());
            QCOMPARE(result.value, "");
            QCOMPARE(m_server->requestCount(), attempt);
            QCOMPARE(stored(Preferences::kToken), "old-token");
            QCOMPARE(storedInt(Preferences::kTokenBegin), 1000);
        }
    }

    void transportFailureFailsAndStoresNothing()
    {
        store(Preferences::kToken, "old-token");
        // The body alone would be accepted, so the failure can come only from the status.
        m_server->setDefaultReply(ScriptedReply::json(kAccepted, 503));
        const CallResult<QString> result = QCoro::waitFor(getSaaSToken());
        QVERIFY(!result.ok());
        QVERIFY(!result.error->contains("secret-pw"));
        QCOMPARE(stored(Preferences::kToken), "old-token");
        QCOMPARE(storedInt(Preferences::kTokenBegin), -1);
    }

    void renewalStoresTheTimeTakenBeforeTheRequest()
    {
        ScriptedReply slow = ScriptedReply::json(kAccepted);
        slow.delayMs = 400;
        m_server->enqueue(slow);
        const qint64 before = wallClockMilliseconds();
        const CallResult<QString> result = QCoro::waitFor(getSaaSToken());
        const qint64 after = wallClockMilliseconds();
        QCOMPARE(result.value, "new-token");
        const qint64 begin = storedInt(Preferences::kTokenBegin);
        QVERIFY(begin >= before);
        // The reply is held back 400 ms, so a start time read before the request lies about that
        // far behind the end; 350 leaves some slack. One read after the reply would be almost
        // equal to the end and fail.
        QVERIFY2(begin <= after - 350, "the start time must precede the reply");
    }

    void freshTokenAfterRenewalIsReused()
    {
        m_server->setDefaultReply(ScriptedReply::json(kAccepted));
        QCOMPARE(QCoro::waitFor(getSaaSToken()).value, "new-token");
        QCOMPARE(QCoro::waitFor(getSaaSToken()).value, "new-token");
        QCOMPARE(m_server->requestCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAccessToken)
#include "tst_accesstoken.moc"
