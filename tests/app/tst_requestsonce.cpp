// Every kind of request the program sends, through the client that sends it, against a server
// that closes the connection before it answers: the request arrives once, and the caller hears
// of the failure within the receive limit.

#include "asrservice.h"
#include "cloudservice.h"
#include "deployment.h"
#include "dioutil.h"
#include "draftdatamodel.h"
#include "draftservice.h"
#include "feedback.h"
#include "lawapi.h"
#include "testserver.h"
#include "versioncheck.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

// Sends the request of one kind and completes with true when the caller saw it fail.
QCoro::Task<bool> callFails(QString kind, QString base)
{
    if (kind == "sign-in")
        co_return !(co_await login(QStringLiteral("demo"), QStringLiteral("demo123"))).ok();
    if (kind == "token check")
        co_return !(co_await getUserInfo(QStringLiteral("tok"))).ok();
    if (kind == "version manifest")
        co_return !(co_await checkNewVersion()).ok();
    if (kind == "legal search") {
        const LegalSearchService service {.dio = DioUtil::getInstance(), .baseUrl = base};
        co_return !(co_await LegalSearch::getLawList(QStringLiteral("增值税"), 0, service)).ok();
    }
    if (kind == "transcription task list")
        co_return !(co_await AsrService::get(AsrService::listAddress(base, 3), QStringLiteral("tok"))).ok();
    if (kind == "delete")
        co_return !(co_await AsrService::deleteResource(AsrService::deleteAddress(base, "t1"), QStringLiteral("tok"))).ok();
    if (kind == "platform login")
        co_return !(co_await draftLogin(base, QStringLiteral("auditor"), QStringLiteral("audit123")));
    if (kind == "getlist") {
        // The list model announces only a fetch that replaced its rows.
        auto model = std::make_unique<DraftDataModel>(DioUtil::getInstance());
        QSignalSpy changed(model.get(), &DraftDataModel::projectsChanged);
        co_await model->getProjectList(base, QStringLiteral("auditor"), QStringLiteral("audit123"));
        co_return changed.isEmpty();
    }
    qFatal("unknown request kind");
}

} // namespace

class TestRequestsOnce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void droppedRequestArrivesOnceAndFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("delayMs"); // how long the server holds the request before it hangs up
        const QList<std::pair<const char *, const char *>> kinds {
            {"sign-in", "/api/client-info/generateAccessToken"},
            {"token check", "/api/client-info/checkAccessToken"},
            {"version manifest", "/assets/version.json"},
            {"legal search", "/lawapi/search/searchBydoc"},
            {"transcription task list", "/api/asr/getListData"},
            {"delete", "/api/asr/delRec"},
            {"platform login", "/login"},
            {"getlist", "/getlist"},
        };
        for (const auto &[kind, path] : kinds) {
            QTest::addRow("%s, at once", kind) << QString::fromLatin1(kind) << QString::fromLatin1(path) << 0;
            QTest::addRow("%s, after a while", kind) << QString::fromLatin1(kind) << QString::fromLatin1(path) << 1500;
        }
    }
    void droppedRequestArrivesOnceAndFails()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(int, delayMs);
        TestServer server;
        QVERIFY(server.listen());
        Deployment::Settings settings;
        settings.saasBaseUrl = server.baseUrl();
        settings.cloudSiteBaseUrl = server.baseUrl();
        settings.lawApiBaseUrl = server.baseUrl();
        Deployment::setSettings(settings);
        ScriptedReply drop = ScriptedReply::drop();
        drop.delayMs = delayMs;
        server.enqueue(drop);
        // A request sent again would meet silence: its caller would wait out a second limit.
        server.setDefaultReply(ScriptedReply::never());

        // Shared with the call, which may outlive a test that gave up on it.
        struct Outcome {
            bool done = false;
            bool failed = false;
        };
        auto outcome = std::make_shared<Outcome>();
        callFails(kind, server.baseUrl()).then([outcome](bool failed) {
            outcome->failed = failed;
            outcome->done = true;
        });
        const int receiveLimit = int(DioUtil::getInstance()->options().receiveTimeout.count());
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, receiveLimit);
        QVERIFY(outcome->failed);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests().constFirst().path(), path);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }
};

QTEST_GUILESS_MAIN(TestRequestsOnce)
#include "tst_requestsonce.moc"
