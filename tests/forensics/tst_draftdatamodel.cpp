/*
 * Drives a DraftDataModel against a loopback TestServer: a test scripts one or more "/getlist"
 * bodies, runs getProjectList on the event loop, then compares the project list and the number of
 * projectsChanged signals. The small JSON builders at the top paste raw text, so a data row can
 * damage one exact spot of an otherwise good reply. Three levels of failure are told apart: a
 * failed transport or wrong outer shape keeps the old list, a bad project ends the reading there,
 * and a bad working paper is dropped alone. The later tests overlap two fetches and fix that
 * arrival order, not request order, decides the result.
 */
#include "draftdatamodel.h"
#include "testserver.h"
#include "workergate.h"

#include <dioutil.h>

#include <feedback.h>

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// The extra text is spliced in unescaped just before the closing brace, so it must bring its own
// leading comma: draft("b", ",\"draftnumber\":7") ends in "底稿b","draftnumber":7}.
QByteArray draft(const QByteArray &id, const QByteArray &extra = {})
{
    return "{\"draftid\":\"" + id + "\",\"draftname\":\"底稿" + id + "\"" + extra + "}";
}

// The drafts argument is the inside of the array, already joined with commas. An empty string
// gives "drafts":[], which is a valid project without working papers.
QByteArray project(const QByteArray &id, const QByteArray &drafts)
{
    return "{\"projectid\":\"" + id + "\",\"projectname\":\"项目" + id + "\",\"drafts\":[" + drafts + "]}";
}

// Entries are joined as they are, so a row can pass "7" or a hand-written object to put a
// malformed project between good ones.
QByteArray reply(const QList<QByteArray> &projects)
{
    return "{\"code\":0,\"data\":[" + projects.join(',') + "]}";
}

QStringList projectNames(const DraftDataModel &model)
{
    QStringList names;
    for (const ProjectInfo &p : model.projects()->projects())
        names.append(p.projectname);
    return names;
}

QStringList draftIds(const ProjectInfo &project)
{
    QStringList ids;
    for (const DraftItem &d : project.drafts)
        ids.append(d.draftid);
    return ids;
}

} // namespace

// Reading "/getlist" replies into the project list, and what the model announces.
class TestDraftDataModel : public QObject
{
    Q_OBJECT
    TestServer *m_server = nullptr;

    // A model already holding one project "old", as a previous fetch left it.
    void fetch(DraftDataModel &model, const QByteArray &body)
    {
        // The reply has to be queued before the request goes out. waitFor then runs the event loop
        // until the fetch has ended, so callers can compare the model right away.
        m_server->enqueue(ScriptedReply::json(body));
        QCoro::waitFor(model.getProjectList(m_server->baseUrl(), "u", "p"));
    }

private Q_SLOTS:
    void init()
    {
        // A new server for each test function and data row keeps scripted replies and recorded
        // requests from leaking into the next one, which matters where requestCount or constFirst
        // is compared.
        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
    }
    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    // The expected names show how far reading got. Missing or null data counts as an empty list
    // and is announced, while data of another type leaves "项目old" in place. A bad second project
    // leaves just "项目1": the good third one is not read, and no change is announced.
    void replyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("projects"); // names after the fetch (before: "项目old")
        QTest::addColumn<bool>("announced");

        QTest::newRow("three projects") << reply({project("1", draft("a")), project("2", ""), project("3", draft("c"))})
                                        << QStringList{"项目1", "项目2", "项目3"} << true;
        QTest::newRow("no data") << QByteArray(R"({"code":0})") << QStringList{} << true;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << QStringList{} << true;
        QTest::newRow("data object") << QByteArray(R"({"data":{"projectid":"1"}})") << QStringList{"项目old"} << false;
        QTest::newRow("reply array") << QByteArray(R"([])") << QStringList{"项目old"} << false;
        QTest::newRow("second lacks projectid")
            << reply({project("1", ""), R"({"projectname":"x","drafts":[]})", project("3", "")})
            << QStringList{"项目1"} << false;
        QTest::newRow("second projectid number")
            << reply({project("1", ""), R"({"projectid":12,"projectname":"x","drafts":[]})", project("3", "")})
            << QStringList{"项目1"} << false;
        QTest::newRow("second drafts null")
            << reply({project("1", ""), R"({"projectid":"2","projectname":"x","drafts":null})", project("3", "")})
            << QStringList{"项目1"} << false;
        QTest::newRow("second projectname number")
            << reply({project("1", ""), R"({"projectid":"2","projectname":5,"drafts":[]})", project("3", "")})
            << QStringList{"项目1"} << false;
        // With the bad entry in front, nothing precedes it to keep, so the list ends up empty
        // rather than holding the old project, again without an announcement.
        QTest::newRow("first not an object") << reply({"7", project("2", "")}) << QStringList{} << false;
        // A null name is read as an empty string and the project is accepted, unlike the number in
        // the row "second projectname number", which ends the reading.
        QTest::newRow("projectname null") << reply({R"({"projectid":"1","projectname":null,"drafts":[]})"})
                                          << QStringList{""} << true;
    }

    void replyShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, projects);
        QFETCH(bool, announced);
        DraftDataModel model(DioUtil::getInstance());
        // Attached before the first fetch, so the row signals of both the first fill and the
        // replacement are checked. In QtTest mode an inconsistency fails the running test.
        QAbstractItemModelTester tester(model.projects(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        fetch(model, reply({project("old", draft("x"))}));
        QCOMPARE(projectNames(model), QStringList{"项目old"});

        // Created after the first fetch, so the count covers the second reply alone.
        QSignalSpy spy(&model, &DraftDataModel::projectsChanged);
        fetch(model, body);
        QCOMPARE(projectNames(model), projects);
        QCOMPARE(spy.count(), announced ? 1 : 0);
        QCOMPARE(model.projects()->rowCount(), projects.size());
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void transportFailureKeepsTheList_data()
    {
        QTest::addColumn<ScriptedReply>("failure");
        // The body is a well-formed reply with an empty project array. If the status or, in the
        // "html" row, the content type were ignored, the list would be cleared and the test would
        // fail.
        QTest::newRow("status 500") << ScriptedReply::json(reply({}), 500);
        QTest::newRow("dropped") << ScriptedReply::drop();
        QTest::newRow("html") << ScriptedReply::text(reply({}), "text/html");
    }

    void transportFailureKeepsTheList()
    {
        QFETCH(ScriptedReply, failure);
        DraftDataModel model(DioUtil::getInstance());
        fetch(model, reply({project("old", "")}));
        QSignalSpy spy(&model, &DraftDataModel::projectsChanged);
        m_server->setDefaultReply(failure); // also for the HTTP layer's second try after a drop
        QCoro::waitFor(model.getProjectList(m_server->baseUrl(), "u", "p"));
        QCOMPARE(projectNames(model), QStringList{"项目old"});
        QCOMPARE(spy.count(), 0);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // Each row damages one working paper in a different way. A single bad evidence entry costs the
    // whole paper, even when the entry before it is fine.
    void badWorkingPapersAreDroppedAlone_data()
    {
        QTest::addColumn<QByteArray>("middle");
        QTest::newRow("draftnumber is a number") << draft("b", R"(,"draftnumber":7)");
        QTest::newRow("no draftid") << QByteArray(R"({"draftname":"b"})");
        QTest::newRow("draftid null") << QByteArray(R"({"draftid":null})");
        QTest::newRow("draftid number") << QByteArray(R"({"draftid":2})");
        QTest::newRow("not an object") << QByteArray(R"("b")");
        QTest::newRow("evidences an object") << draft("b", R"(,"draftevidences":{})");
        QTest::newRow("evidence img is a number")
            << draft("b", R"(,"draftevidences":[{"name":"ok","img":"AAAA"},{"name":"bad","img":5}])");
        QTest::newRow("evidence not an object") << draft("b", R"(,"draftevidences":["AAAA"])");
        QTest::newRow("factstatement is an array") << draft("b", R"(,"factstatement":[])");
    }

    void badWorkingPapersAreDroppedAlone()
    {
        QFETCH(QByteArray, middle);
        DraftDataModel model(DioUtil::getInstance());
        QSignalSpy spy(&model, &DraftDataModel::projectsChanged);
        // The damaged paper sits between two good ones, so "c" proves that reading goes on after
        // it. The project itself stays and the reply is announced as usual.
        fetch(model, reply({project("1", draft("a") + ',' + middle + ',' + draft("c"))}));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(model.projects()->count(), 1);
        QCOMPARE(draftIds(model.projects()->at(0)), (QStringList{"a", "c"}));
    }

    void workingPaperFields()
    {
        // In the raw string \n is two characters, a JSON escape that the parser turns into a line
        // break. The expected value further down uses the C++ escape for the same text. The
        // unknown key "extra" must not disturb the reading.
        const QByteArray full = R"({"draftid":"d1","draftname":"货币资金","draftstatus":"编制中","draftnumber":"DG-01",
            "audititem":"现金盘点","auditedunit":"某公司","writername":"张三","writedate":"2024-05-01",
            "factstatement":"第一行\n第二行","extra":1,
            "draftevidences":[{"name":"收据","img":"data:image/png;base64,AAAA"},{"name":null,"img":null},{}]})";
        DraftDataModel model(DioUtil::getInstance());
        fetch(model, reply({project("1", full + ',' + R"({"draftid":"d2","draftname":null})")}));
        const QList<DraftItem> drafts = model.projects()->at(0).drafts;
        QCOMPARE(drafts.size(), 2);
        const DraftItem &item = drafts[0];
        QCOMPARE(item.draftid, QString("d1"));
        QCOMPARE(item.draftname, QString("货币资金"));
        QCOMPARE(item.draftstatus, QString("编制中"));
        QCOMPARE(item.draftnumber, QString("DG-01"));
        QCOMPARE(item.audititem, QString("现金盘点"));
        QCOMPARE(item.auditedunit, QString("某公司"));
        QCOMPARE(item.writername, QString("张三"));
        QCOMPARE(item.writedate, QString("2024-05-01"));
        QCOMPARE(item.factstatement, QString("第一行\n第二行"));
        // A null field and a missing field both become empty strings, and such an entry is kept:
        // three evidences go in and three come out.
        const QList<DraftEvidence> expected{{"收据", "data:image/png;base64,AAAA"}, {"", ""}, {"", ""}};
        QCOMPARE(item.draftevidences, expected);
        QCOMPARE(drafts[1], (DraftItem{"d2", "", "", "", "", "", "", "", "", {}}));
    }

    void queryCarriesTheAccount()
    {
        DraftDataModel model(DioUtil::getInstance());
        m_server->enqueue(ScriptedReply::json(reply({})));
        // The address ends in a slash, yet the recorded target starts with a single one. The plus
        // must go out as %2B, because a form decoder would read a bare plus as a space.
        QCoro::waitFor(model.getProjectList(m_server->baseUrl() + "/", "a b+c", "#%&"));
        const RecordedRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.target, QByteArray("/getlist?username=a%20b%2Bc&password=%23%25%26"));
    }

    void laterReplyWins()
    {
        DraftDataModel model(DioUtil::getInstance());
        ScriptedReply slow = ScriptedReply::json(reply({project("slow", "")}));
        // The delay lets the reply to the second request overtake the one to the first.
        slow.delayMs = 300;
        m_server->enqueue(slow);
        m_server->enqueue(ScriptedReply::json(reply({project("fast", "")})));
        auto first = model.getProjectList(m_server->baseUrl(), "u", "p");
        QTRY_COMPARE(m_server->requestCount(), 1); // keeps the two requests in order
        auto second = model.getProjectList(m_server->baseUrl(), "u", "p");
        // The second fetch is awaited first to catch the state in between: "fast" is shown until
        // the older request's reply arrives and replaces it.
        QCoro::waitFor(std::move(second));
        QCOMPARE(projectNames(model), QStringList{"项目fast"});
        QCoro::waitFor(std::move(first));
        QCOMPARE(projectNames(model), QStringList{"项目slow"});
    }

    // A large reply is read on a worker, yet replies take effect in the order they arrived: the
    // second fetch's large reply arrives first and is still being read when the first fetch's
    // small reply arrives, and that one, arriving last, wins.
    void lastArrivalWinsOverASlowRead()
    {
        // A separate instance makes requestEnded count just the two requests of this test.
        DioUtil dio;
        DraftDataModel model(&dio);
        QSignalSpy arrived(&dio, &DioUtil::requestEnded);
        QStringList published; // the first project's name at each announcement
        connect(&model, &DraftDataModel::projectsChanged, this,
            [&] { published.append(model.projects()->at(0).projectname); });
        ScriptedReply late = ScriptedReply::json(reply({project("late", "")}));
        late.delayMs = 1500;
        // The 300 KiB statement makes this reply large enough to be read on a worker instead of at
        // once.
        const QByteArray statement = ",\"factstatement\":\"" + QByteArray(300 * 1024, 'x') + "\"";
        WorkerGate gate;
        m_server->enqueue(late);
        m_server->enqueue(ScriptedReply::json(reply({project("large", draft("a", statement))})));

        auto first = model.getProjectList(m_server->baseUrl(), "u", "p");
        QTRY_COMPARE(m_server->requestCount(), 1);
        auto second = model.getProjectList(m_server->baseUrl(), "u", "p");
        // Both replies are in at this point, the large one first because the other is held back
        // for 1500 ms. The default five seconds of QTRY_COMPARE cover that delay.
        QTRY_COMPARE(arrived.count(), 2);
        QCOMPARE(model.projects()->count(), 0); // the large reply waits for a worker, the late one its turn
        QVERIFY(published.isEmpty());

        gate.open();
        QCoro::waitFor(std::move(first));
        // The whole sequence is compared, so a large reply that was skipped, and not just one
        // published too late, would fail here.
        QCOMPARE(published, (QStringList {"项目large", "项目late"}));
        QCOMPARE(projectNames(model), QStringList {"项目late"});
    }

    void currentDraftItemOutlivesARefetch()
    {
        DraftDataModel model(DioUtil::getInstance());
        QVERIFY(!model.hasCurrentDraftItem());
        fetch(model, reply({project("1", draft("a", R"(,"factstatement":"旧")"))}));
        // A copy of the project, taken before the next fetch replaces the list. Its name is
        // compared again afterwards.
        const ProjectInfo held = model.projects()->at(0);
        QSignalSpy spy(&model, &DraftDataModel::currentDraftItemChanged);
        model.setCurrentDraftItem(held.drafts[0]);
        QCOMPARE(spy.count(), 1);
        QVERIFY(model.hasCurrentDraftItem());

        // The new reply no longer contains "a". The current item must keep its own values, and the
        // refetch must not emit currentDraftItemChanged, so the spy stays at 1.
        fetch(model, reply({project("2", draft("b"))}));
        QCOMPARE(model.currentDraftItem().draftid, QString("a"));
        QCOMPARE(model.currentDraftItem().factstatement, QString("旧"));
        QCOMPARE(held.projectname, QString("项目1"));
        QCOMPARE(spy.count(), 1);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDraftDataModel)
#include "tst_draftdatamodel.moc"
