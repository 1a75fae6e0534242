/*
 * Drives a DataModel over a loopback server and checks its rows, status texts, load states and
 * change signals. init() builds the server, the request client and the model anew for each test,
 * while FakeLawService turns the totals a test inserts into reply pages. A test starts a load,
 * lets the event loop run until the loading flag drops, then compares the model with the requests
 * the server recorded. Feedback is a singleton that outlives each test, so cleanup() dismisses its
 * loading overlay.
 */
#include "datamodel.h"
#include "dioutil.h"
#include "fakelawservice.h"
#include "feedback.h"
#include "testserver.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// DataModel against a loopback legal search service.
class TestDataModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Declared before the model because members are destroyed in reverse order: the model's
    // service holds a raw pointer to this object.
    std::unique_ptr<DioUtil> m_dio;
    FakeLawService m_service;
    std::unique_ptr<DataModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_lawTester;
    std::unique_ptr<QAbstractItemModelTester> m_caseTester;

    // The path tells the libraries apart: the fake answers this one from lawTotals and every other
    // path from caseTotals.
    QList<RecordedRequest> lawRequests() const { return m_server->requestsTo("/lawapi/search/searchBydoc"); }
    QList<RecordedRequest> caseRequests() const { return m_server->requestsTo("/lawapi/search/searchAlkBydoc"); }

    // True means that loading ended within 20 seconds, not that it succeeded, so callers check the
    // outcome themselves. A call that starts no load returns true at once, because the flag is
    // already down.
    bool loadLaws(const QString &text)
    {
        m_model->getLaws(text);
        return QTest::qWaitFor([this] { return !m_model->lawLoading(); }, 20000);
    }

private Q_SLOTS:
    void init()
    {
        // The server must be listening before the model is built, since baseUrl() is read for the
        // model's service below.
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->listen());
        // The test object lives through all tests, so totals, delay and failure status are put
        // back to their defaults here. The installed handler captures the address of m_service,
        // which is why a test can change these fields later and have the next request see them.
        m_service = FakeLawService {};
        m_service.install(*m_server);
        m_dio = std::make_unique<DioUtil>();
        m_model = std::make_unique<DataModel>(LegalSearchService {.dio = m_dio.get(), .baseUrl = m_server->baseUrl()});
        m_lawTester = std::make_unique<QAbstractItemModelTester>(m_model->laws());
        m_caseTester = std::make_unique<QAbstractItemModelTester>(m_model->cases());
    }

    // The testers watch the models obtained from m_model, so they go first. Dismissing the overlay
    // keeps a test that stopped halfway from affecting the next one.
    void cleanup()
    {
        m_lawTester.reset();
        m_caseTester.reset();
        m_model.reset();
        Feedback::instance()->dismissLoading();
    }

    void initialState()
    {
        QCOMPARE(m_model->laws()->count(), 0);
        // An idle library already shows the loading text, so this text alone does not prove that a
        // request is out; the load state does. The comparison is exact and includes the two
        // trailing spaces.
        QCOMPARE(m_model->lawStatus(), QStringLiteral("加载中...  "));
        QCOMPARE(m_model->lawTotal(), 0);
        QCOMPARE(m_model->lawPage(), 0);
        QVERIFY(!m_model->lawLoading());
        QVERIFY(!m_model->lawNoMore());
        QCOMPARE(m_model->caseStatus(), QStringLiteral("加载中...  "));
        QCOMPARE(m_model->lawLoadState(), LoadState::Idle);
        QCOMPARE(m_model->caseLoadState(), LoadState::Idle);
        QCOMPARE(m_server->requestCount(), 0); // constructing sends nothing
    }

    // With 120 matches and pages of 50, the requests start at 0, 50 and 100, and the list grows to
    // 50, 100 and then 120 rows.
    void pagesUntilExhausted()
    {
        m_service.lawTotals.insert(QString(), 120);
        QSignalSpy resets(m_model->laws(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(m_model->laws(), &QAbstractItemModel::rowsInserted);
        QSignalSpy notified(m_model.get(), &DataModel::lawStateChanged);

        for (int call = 0; call < 3; ++call) {
            QVERIFY(loadLaws(QString()));
            QCOMPARE(m_model->laws()->count(), std::min(120, (call + 1) * 50));
        }
        const QList<RecordedRequest> requests = lawRequests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].query("start"), QStringLiteral("0"));
        QCOMPARE(requests[1].query("start"), QStringLiteral("50"));
        QCOMPARE(requests[2].query("start"), QStringLiteral("100"));
        QCOMPARE(m_model->lawTotal(), 120);
        QCOMPARE(m_model->lawStatus(), QStringLiteral("已经没有了"));
        QVERIFY(m_model->lawNoMore());
        QCOMPARE(m_model->laws()->items().at(119).title, QStringLiteral("全部#119"));
        QCOMPARE(resets.count(), 0); // pages grow the list, they never reset it
        QCOMPARE(inserts.count(), 3);
        QCOMPARE(notified.count(), 6); // loading, then loaded, per page
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);

        // A load sets its flag and shows the overlay before it sends anything.
        m_model->getLaws(QString());
        // Checked without running the event loop: everything was loaded by the third page, so this
        // fourth call must return without starting a load.
        QVERIFY(!m_model->lawLoading());
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QCOMPARE(lawRequests().size(), 3);
    }

    void newSearchTextRestarts()
    {
        m_service.lawTotals.insert(QString(), 120);
        m_service.lawTotals.insert(QStringLiteral("审计"), 3);
        QVERIFY(loadLaws(QString()));
        QSignalSpy resets(m_model->laws(), &QAbstractItemModel::modelReset);
        QVERIFY(loadLaws(QStringLiteral("审计")));
        // Exactly one reset replaces the 50 rows of the old search, in contrast to paging, which
        // only inserts.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(lawRequests().constLast().query("start"), QStringLiteral("0"));
        QCOMPARE(lawRequests().constLast().query("content"), QStringLiteral("审计"));
        QCOMPARE(m_model->lawSearchText(), QStringLiteral("审计"));
        QCOMPARE(m_model->laws()->count(), 3);
        QCOMPARE(m_model->lawStatus(), QStringLiteral("已经没有了"));
        // An exhausted search restarts with another text.
        QVERIFY(loadLaws(QString()));
        // Back to the first 50 of 120 matches: neither the exhausted state nor the three rows of
        // the other search carry over.
        QCOMPARE(m_model->laws()->count(), 50);
        QCOMPARE(m_model->lawStatus(), QStringLiteral("加载中...  "));
        QVERIFY(!m_model->lawNoMore());
    }

    void callsWhileLoadingAreDropped()
    {
        m_service.lawTotals.insert(QStringLiteral("a"), 70);
        m_service.lawTotals.insert(QStringLiteral("b"), 5);
        // The delay keeps the first request out while the next two calls are made, so they are
        // sure to meet a running load.
        m_service.delayMs = 200;
        m_model->getLaws(QStringLiteral("a"));
        QVERIFY(m_model->lawLoading());
        m_model->getLaws(QStringLiteral("b")); // ignored: "a" is still loading
        m_model->getLaws(QStringLiteral("a"));
        QTRY_VERIFY(!m_model->lawLoading());
        // One request proves that the dropped calls were not queued to run after the first load
        // either.
        QCOMPARE(lawRequests().size(), 1);
        QCOMPARE(m_model->lawSearchText(), QStringLiteral("a"));
        QCOMPARE(m_model->laws()->items().constFirst().title, QStringLiteral("a#0"));
        // The new text is taken by a call made after the page arrived.
        QVERIFY(loadLaws(QStringLiteral("b")));
        QCOMPARE(lawRequests().size(), 2);
        QCOMPARE(m_model->laws()->count(), 5);
    }

    // A failed page must leave rows, total and page number alone. The page number counts pages
    // loaded, so it stays 1 after the failure and the retry starts at 1 * 50 = 50, which brings
    // the list to 100 rows.
    void failureKeepsEverything()
    {
        m_service.lawTotals.insert(QString(), 120);
        QVERIFY(loadLaws(QString()));
        m_service.failStatus = 500;
        QSignalSpy notified(m_model.get(), &DataModel::lawStateChanged);
        QVERIFY(loadLaws(QString()));
        QCOMPARE(notified.count(), 2); // loading, then failed
        QCOMPARE(m_model->laws()->count(), 50);
        QCOMPARE(m_model->lawTotal(), 120);
        QCOMPARE(m_model->lawPage(), 1);
        // The status row says the load failed, not that it is still loading.
        QCOMPARE(m_model->lawStatus(), QStringLiteral("加载失败，按F5重试"));
        QCOMPARE(m_model->lawLoadState(), LoadState::Failed);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        // The next call asks for the same page again.
        m_service.failStatus = 0;
        QVERIFY(loadLaws(QString()));
        QCOMPARE(lawRequests().constLast().query("start"), QStringLiteral("50"));
        QCOMPARE(m_model->laws()->count(), 100);
        QCOMPARE(m_model->lawStatus(), QStringLiteral("加载中...  "));
        QCOMPARE(m_model->lawLoadState(), LoadState::Idle);
    }

    // F5 after a failed page asks for that page again and keeps what came before; F5 otherwise
    // starts from the first page.
    void reloadAfterAFailureRetriesThatPage_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("count");
        QTest::newRow("after a failure") << true << "50" << 100;
        QTest::newRow("after a page") << false << "0" << 50;
    }

    void reloadAfterAFailureRetriesThatPage()
    {
        QFETCH(bool, failed);
        QFETCH(QString, start);
        QFETCH(int, count);
        m_service.lawTotals.insert(QString(), 120);
        QVERIFY(loadLaws(QString()));
        // The failure hits the second page, after 50 rows are in. Retrying it therefore starts at
        // 50 and ends with 100 rows, whereas a reload without a failure starts at 0 and ends with
        // 50.
        if (failed) {
            m_service.failStatus = 502;
            QVERIFY(loadLaws(QString()));
            QCOMPARE(m_model->lawLoadState(), LoadState::Failed);
            m_service.failStatus = 0;
        }
        m_model->reloadLaws(QString());
        QTRY_VERIFY(!m_model->lawLoading());
        QCOMPARE(lawRequests().constLast().query("start"), start);
        QCOMPARE(m_model->laws()->count(), count);
        QCOMPARE(m_model->lawLoadState(), LoadState::Idle);
    }

    // What a library says once its load has ended, and while it runs.
    void statusOfALoad_data()
    {
        QTest::addColumn<qint64>("total");   // matches on the server
        QTest::addColumn<int>("failStatus"); // 0: answered
        QTest::addColumn<int>("state");      // LoadState
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing found") << qint64(0) << 0 << int(LoadState::Empty) << QStringLiteral("无数据");
        QTest::newRow("failed") << qint64(70) << 500 << int(LoadState::Failed) << QStringLiteral("加载失败，按F5重试");
        QTest::newRow("a page, more to come") << qint64(70) << 0 << int(LoadState::Idle) << QStringLiteral("加载中...  ");
        QTest::newRow("everything") << qint64(30) << 0 << int(LoadState::Complete) << QStringLiteral("已经没有了");
    }

    void statusOfALoad()
    {
        QFETCH(qint64, total);
        QFETCH(int, failStatus);
        QFETCH(int, state);
        QFETCH(QString, status);
        for (const DocLibrary which : {DocLibrary::Laws, DocLibrary::Cases}) {
            const bool laws = which == DocLibrary::Laws;
            (laws ? m_service.lawTotals : m_service.caseTotals).insert(QStringLiteral("x"), total);
            // Set again on each round, because the repeated search at the end of the round clears
            // it.
            m_service.failStatus = failStatus;
            m_service.delayMs = 200;
            laws ? m_model->getLaws(QStringLiteral("x")) : m_model->getCases(QStringLiteral("x"));
            // The loading state must be visible as soon as the call returns, before any reply can
            // be handled.
            QCOMPARE(laws ? m_model->lawLoadState() : m_model->caseLoadState(), LoadState::Loading);
            QCOMPARE(laws ? m_model->lawStatus() : m_model->caseStatus(), QStringLiteral("加载中...  "));
            QTRY_VERIFY(!(laws ? m_model->lawLoading() : m_model->caseLoading()));
            QCOMPARE(int(laws ? m_model->lawLoadState() : m_model->caseLoadState()), state);
            QCOMPARE(laws ? m_model->lawStatus() : m_model->caseStatus(), status);
            // The same search again asks again after nothing found or a failure.
            const int before = m_server->requestCount();
            m_service.failStatus = 0;
            laws ? m_model->getLaws(QStringLiteral("x")) : m_model->getCases(QStringLiteral("x"));
            QTRY_VERIFY(!(laws ? m_model->lawLoading() : m_model->caseLoading()));
            // Only one library loads at a time here, so the difference in the total count belongs
            // to it. With 30 matches the first page holds everything and the repeat sends nothing;
            // with 70 it fetches the second page, or the first again after a failure.
            QCOMPARE(m_server->requestCount(), before + (state == LoadState::Complete ? 0 : 1));
        }
    }

    // No total is inserted for this text, so the fake reports 0 matches. An empty result is kept
    // apart from an exhausted one: lawNoMore() stays false.
    void nothingFound()
    {
        QVERIFY(loadLaws(QStringLiteral("无此文")));
        QCOMPARE(m_model->laws()->count(), 0);
        QCOMPARE(m_model->lawTotal(), 0);
        QCOMPARE(m_model->lawStatus(), QStringLiteral("无数据"));
        QCOMPARE(m_model->lawLoadState(), LoadState::Empty);
        QVERIFY(!m_model->lawNoMore());
    }

    void casesLoseTheWhiteBackground()
    {
        m_service.lawTotals.insert(QString(), 1);
        m_service.caseTotals.insert(QString(), 1);
        m_model->getCases(QString());
        m_model->getLaws(QString());
        QTRY_VERIFY(!m_model->caseLoading() && !m_model->lawLoading());
        // The fake serves both libraries the same content, so the difference comes from the model.
        // For cases the background declaration is removed and an empty style attribute remains;
        // laws keep the content unchanged.
        QCOMPARE(m_model->cases()->items().constFirst().content,
            QStringLiteral("<p style=\"\">正文</p><p style=\"\">二</p>"));
        QCOMPARE(m_model->laws()->items().constFirst().content, m_service.content);
    }

    void librariesAreIndependent()
    {
        // Cases fail while laws load: each library keeps its own outcome.
        m_service.lawTotals.insert(QString(), 60);
        // Replaces the handler installed by init(): case requests get a 502, and all others still
        // go to the fake.
        m_server->setHandler([this](const RecordedRequest &request) {
            if (request.path().endsWith(QLatin1String("searchAlkBydoc")))
                return ScriptedReply::json("{}", 502);
            return m_service.answer(request);
        });
        QSignalSpy lawNotified(m_model.get(), &DataModel::lawStateChanged);
        QSignalSpy caseNotified(m_model.get(), &DataModel::caseStateChanged);
        m_model->getCases(QString());
        m_model->getLaws(QString());
        QVERIFY(m_model->caseLoading() && m_model->lawLoading());
        QTRY_VERIFY(!m_model->caseLoading() && !m_model->lawLoading());
        QCOMPARE(m_model->laws()->count(), 50);
        QCOMPARE(m_model->lawTotal(), 60);
        // Two signals each, for the start and the end of a library's own load; the other library's
        // outcome adds none.
        QCOMPARE(lawNotified.count(), 2);
        QCOMPARE(m_model->cases()->count(), 0);
        QCOMPARE(m_model->caseStatus(), QStringLiteral("加载失败，按F5重试"));
        QCOMPARE(m_model->lawStatus(), QStringLiteral("加载中...  "));
        QCOMPARE(caseNotified.count(), 2);
        // Both loads share one overlay, which must be gone once the two have ended, even though
        // one of them failed.
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void modelOutlivingItsReply()
    {
        // A model destroyed while its request is out must not be touched by the reply.
        m_service.lawTotals.insert(QString(), 10);
        m_service.delayMs = 100;
        // The spy watches the request client because it outlives the model and can still report
        // the end of the request. The 100 ms delay makes sure the model is destroyed before the
        // reply comes.
        QSignalSpy replies(m_dio.get(), &DioUtil::requestEnded);
        m_model->getLaws(QString());
        m_lawTester.reset();
        m_caseTester.reset();
        m_model.reset();
        // The reply has arrived, and the load that awaited it has run on.
        QTRY_COMPARE(replies.count(), 1);
        // Confirms that the request really went out before the model was destroyed; otherwise the
        // test would prove nothing.
        QCOMPARE(lawRequests().size(), 1);
    }
};

// A core application is enough: it supplies the event loop that the server, the replies and the
// waits depend on, without needing a display.
QTEST_GUILESS_MAIN(TestDataModel)
#include "tst_datamodel.moc"
