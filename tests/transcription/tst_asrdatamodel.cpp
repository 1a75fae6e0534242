/*
 * Runs an AsrDataModel against a loopback HTTP server with scripted replies, and checks the
 * requests it sends, the task list it shows and the messages it leaves. A test starts a Fixture,
 * queues replies, calls the model, then waits for the coroutine or polls with the QTRY macros
 * before checking. Replies must be queued before the requests that take them, and where two loads
 * overlap the first request has to reach the server before the second is made. Feedback,
 * UploadList, the global thread pool and the URL handlers are shared across the process, so
 * leftovers reach the next test.
 */
#include "asrdatamodel.h"
#include "feedback.h"
#include "uploadlist.h"
#include "multipartreader.h"
#include "preferences.h"
#include "secretstore.h"
#include "testserver.h"
#include "workergate.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kToken = QStringLiteral("model-token");

// One task as it stands in a list reply. Without a file name it takes the id plus ".mp3", so
// task("old", ...) is named "old.mp3" and a search for "old" would find it.
QJsonObject task(const QString &id, const QString &startTime, const QString &fileName = {}, qint64 state = 0)
{
    return {{"id", id}, {"fileName", fileName.isEmpty() ? id + ".mp3" : fileName}, {"language", 119},
        {"startTime", startTime}, {"ossNoneWord", "https://results.example/" + id}, {"state", state}};
}

// Wraps the tasks in the "data" array of a reply. A delay lets a test have an earlier request
// answered after a later one.
ScriptedReply listReply(const QJsonArray &tasks, int delayMs = 0)
{
    ScriptedReply reply
        = ScriptedReply::json(QJsonDocument(QJsonObject {{"data", tasks}}).toJson(QJsonDocument::Compact));
    reply.delayMs = delayMs;
    return reply;
}

// A list reply large enough to be read on a worker thread.
ScriptedReply largeListReply(int tasks)
{
    QJsonArray list;
    for (int i = 0; i < tasks; ++i)
        list.append(task(QStringLiteral("big%1").arg(i), QStringLiteral("2024-05-01T00:00:00Z")));
    ScriptedReply reply = listReply(list);
    // Tests that hold the workers back depend on this size. A task takes at least 141 bytes of
    // compact JSON, so 3000 of them come to over 420,000 bytes, well past the limit of 262,144.
    // Shortening the task's fields or lowering the count could bring the reply under it, and this
    // stops the run with a clear message instead of a puzzling failure.
    if (reply.body.size() <= 256 * 1024)
        qFatal("the large list reply is too small to be read on a worker");
    return reply;
}

// False when the file cannot be opened or is written short. The file closes on return, so the
// bytes are on disk before an upload opens it.
bool writeAudio(const QString &path, qsizetype bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'm')) == bytes;
}

// Waits until the loading overlay has gone (each list reply removes it when it arrives).
bool overlayGone()
{
    // The wait turns the event loop, so replies are handled meanwhile, and gives up with false
    // after Qt's default of five seconds.
    return QTest::qWaitFor([] { return Feedback::instance()->overlay() == Feedback::None; });
}

// The ids in row order, so that one comparison checks sorting and filtering together.
QStringList ids(const AsrTaskListModel *list)
{
    QStringList out;
    for (const AsrResponseItem &item : list->tasks())
        out.append(item.id);
    return out;
}

// A model against the loopback server with a fixed access token ("" = not signed in).
struct Fixture {
    // Declared ahead of the model and the tester: members are destroyed in reverse order, so the
    // tester goes first, then the model it watches, and the server last.
    TestServer server;
    // Read afresh on each token request, so a test can clear it after start() to act as signed
    // out.
    QString token = kToken;
    QString saasBaseUrl; // "" = the server's
    // Counts the calls of the token service. As a load asks for the token before it sends
    // anything, a rise in this number reveals a reload even before its request reaches the server.
    int tokenRequests = 0;
    std::unique_ptr<AsrDataModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // Set saasBaseUrl before this call, as the address is handed over here. The preferences stay
    // the caller's and must outlive the model, which is why the tests declare them before the
    // Fixture. False means that the server could not listen, and then there is no model.
    bool start(Preferences *preferences = nullptr)
    {
        if (!server.listen())
            return false;
        AsrDataModel::Services services;
        // Captures the fixture itself, so a started Fixture must stay where it is and not be
        // moved.
        services.token = [this]() -> QCoro::Task<QString> {
            ++tokenRequests;
            // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
            co_return QString(token);
        };
        services.saasBaseUrl = saasBaseUrl.isEmpty() ? server.baseUrl() : saasBaseUrl;
        services.preferences = preferences;
        model = std::make_unique<AsrDataModel>(std::move(services));
        // Watches the list model's signals and indexes throughout the test; an inconsistent row
        // change fails the running test through QtTest even where no check looks for it.
        tester = std::make_unique<QAbstractItemModelTester>(
            model->taskList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return true;
    }

    // Loads the given tasks as the present list.
    void load(const QJsonArray &tasks)
    {
        // Goes through a real request and returns once the load has ended. It adds one to both the
        // request count and tokenRequests, so tests that count afterwards clear the requests or
        // take a snapshot first.
        server.enqueue(listReply(tasks));
        QCoro::waitFor(model->getList(model->filterType()));
    }
};

} // namespace

// QtTest runs the private slots in order of declaration, on this one object. A slot ending in
// _data supplies the rows for the slot of the same name, which then runs once per row with the
// values read by QFETCH.
class TestAsrDataModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsWithItsDefaults()
    {
        Fixture f;
        QVERIFY(f.start());
        AsrDataModel &m = *f.model;
        QCOMPARE(m.currentLanguage(), QStringLiteral("中文"));
        QCOMPARE(m.currentDetectedLanguage(), QStringLiteral("10"));
        QCOMPARE(m.languageItems().size(), 22);
        QCOMPARE(m.languageItems().constFirst().name, QStringLiteral("普通话"));
        QCOMPARE(m.searchText(), QString());
        // 3 is the filter for all states: a load with it sends "state=" with no value, while 1 and
        // 2 are sent as they are.
        QCOMPARE(m.filterType(), qint64(3));
        QCOMPARE(m.sortType(), QStringLiteral("desc"));
        QCOMPARE(m.taskList()->count(), 0);
        QCOMPARE(f.server.requestCount(), 0); // a model alone loads nothing
    }

    void researchLoadsAllStatesLatestFirst()
    {
        Fixture f;
        QVERIFY(f.start());
        f.server.enqueue(listReply({task("old", "2024-05-01T08:00:00Z"), task("new", "2024-05-03T08:00:00Z"),
            task("mid", "2024-05-02T08:00:00Z")}));
        // research() is not awaited, so the model's reset is the sign that the list has arrived.
        // The spy has to exist before the call to be certain of catching it.
        QSignalSpy reset(f.model->taskList(), &QAbstractItemModel::modelReset);
        f.model->research();
        QTRY_COMPARE(reset.count(), 1);
        const RecordedRequest &request = f.server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/api/asr/getListData?state="));
        QCOMPARE(request.header("Authorization"), kToken.toUtf8());
        QCOMPARE(ids(f.model->taskList()), (QStringList {"new", "mid", "old"}));
    }

    // Times are compared as instants: "ms" at 01:59:59.999 UTC comes one millisecond before
    // "plus8" at 02:00 UTC. Times that cannot be read come last in both directions, and "bad"
    // stays ahead of "empty" as in the reply.
    void sortsByInstant_data()
    {
        QTest::addColumn<QString>("sortType");
        QTest::addColumn<QStringList>("expected");
        // "plus8" is 02:00 UTC, earlier than "utc" at 03:00 UTC although its text reads later.
        QTest::newRow("desc") << QStringLiteral("desc") << QStringList {"utc", "plus8", "ms", "bad", "empty"};
        QTest::newRow("asc") << QStringLiteral("asc") << QStringList {"ms", "plus8", "utc", "bad", "empty"};
        // The value is matched exactly: "Desc" is not "desc" and so gives the ascending order.
        QTest::newRow("other value sorts earliest first")
            << QStringLiteral("Desc") << QStringList {"ms", "plus8", "utc", "bad", "empty"};
    }
    void sortsByInstant()
    {
        QFETCH(QString, sortType);
        QFETCH(QStringList, expected);
        Fixture f;
        QVERIFY(f.start());
        // The reply is out of order on purpose, with the two unreadable times placed among the
        // good ones, so that a list left unsorted matches none of the expected rows.
        f.server.setDefaultReply(listReply({task("bad", "yesterday"), task("plus8", "2024-05-01T10:00:00+08:00"),
            task("empty", ""), task("utc", "2024-05-01T03:00:00Z"), task("ms", "2024-05-01T01:59:59.999Z")}));
        // In the "desc" row this is already the model's sort order, so that row also depends on
        // the setter loading again when the value stays the same.
        f.model->setSortType(sortType); // reloads
        QTRY_COMPARE(f.model->taskList()->count(), 5);
        QCOMPARE(ids(f.model->taskList()), expected);
    }

    void filtersBySubstringCaseSensitive_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty keeps all") << QString() << QStringList {"t4", "t3", "t2", "t1"};
        QTest::newRow("会议") << QStringLiteral("会议") << QStringList {"t3", "t1"};
        QTest::newRow("A is not a") << QStringLiteral("A") << QStringList {"t4"};
        QTest::newRow("a") << QStringLiteral("a.mp3") << QStringList {"t2"};
        QTest::newRow("no match") << QStringLiteral("zzz") << QStringList {};
    }
    void filtersBySubstringCaseSensitive()
    {
        QFETCH(QString, searchText);
        QFETCH(QStringList, expected);
        Fixture f;
        QVERIFY(f.start());
        // Set before the load, because a new search text starts no load by itself and is applied
        // when a reply is taken in.
        f.model->setSearchText(searchText);
        // "A" finds t4 through "AB.mp3" but not t2's "a.mp3". Matches keep the default
        // latest-first order, so 会议 gives t3 before t1.
        f.load({task("t1", "2024-05-01T00:00:00Z", "周一会议.mp3"), task("t2", "2024-05-02T00:00:00Z", "a.mp3"),
            task("t3", "2024-05-03T00:00:00Z", "会议记录.wav"), task("t4", "2024-05-04T00:00:00Z", "AB.mp3")});
        QCOMPARE(ids(f.model->taskList()), expected);
    }

    // The search text and sort order in force when a reply arrives apply, and the reply that
    // arrives last decides the list, whichever load began last.
    void lastReplyWinsWithSettingsAtArrival()
    {
        Fixture f;
        QVERIFY(f.start());
        f.server.enqueue(listReply({task("slow-a", "2024-05-01T00:00:00Z"), task("slow-b", "2024-05-02T00:00:00Z"),
                                       task("other", "2024-05-03T00:00:00Z", "x.wav")},
            400));
        f.server.enqueue(listReply({task("fast", "2024-05-01T00:00:00Z")}));
        QSignalSpy reset(f.model->taskList(), &QAbstractItemModel::modelReset);
        f.model->research();
        // The first request must have reached the server, and so have taken the delayed reply,
        // before the second is sent; otherwise the two replies could change places.
        QTRY_COMPARE(f.server.requestCount(), 1);
        f.model->setSortType(QStringLiteral("asc")); // second load, answered at once
        QTRY_COMPARE(reset.count(), 1);
        QCOMPARE(ids(f.model->taskList()), QStringList {"fast"});
        f.model->setSearchText(QStringLiteral("slow")); // no load of its own
        QTRY_COMPARE(reset.count(), 2);
        // The delayed reply is arranged with what is set by now, not with what was set when its
        // load began: "slow" drops the task named "x.wav", and "asc" puts slow-a of 1 May before
        // slow-b of 2 May.
        QCOMPARE(ids(f.model->taskList()), (QStringList {"slow-a", "slow-b"}));
        QCOMPARE(f.server.requestCount(), 2);
    }

    // A large reply is read on a worker, yet replies take effect in the order they arrived: the
    // second load's large reply arrives first and is still being read when the first load's
    // small reply arrives, and that one, arriving last, decides the list.
    void lastArrivalWinsOverASlowRead()
    {
        Fixture f;
        QVERIFY(f.start());
        // Records the changes in order, since the final list alone would not show that the large
        // reply was published first.
        QList<int> published; // the list's length at each change
        connect(f.model->taskList(), &QAbstractItemModel::modelReset, this,
            [&] { published.append(f.model->taskList()->count()); });
        // Holds the whole global thread pool from here on. Declared after the Fixture, it is
        // destroyed first, so a failed check still opens the gate and lets the workers go before
        // the model is destroyed.
        WorkerGate gate;
        f.server.enqueue(listReply({task("late", "2024-05-01T00:00:00Z")}, 1500));
        f.server.enqueue(largeListReply(3000));

        // A QCoro task runs as soon as it is called, up to its first wait, so the load is under
        // way without being awaited.
        auto first = f.model->getList(3);
        QTRY_COMPARE(f.server.requestCount(), 1);
        auto second = f.model->getList(3);
        QVERIFY(overlayGone()); // the large reply is in; its reading waits for a worker
        // The large reply has already removed the overlay. Putting it up again makes its next
        // removal the sign that the small reply has come in.
        Feedback::instance()->showLoading(); // for the late reply to remove when it arrives
        QVERIFY(overlayGone());
        QVERIFY(published.isEmpty()); // the late reply waits for its turn

        gate.open();
        // Awaiting the first load is enough: its reply arrived last, so it takes effect after the
        // large one has been published.
        QCoro::waitFor(std::move(first));
        QCOMPARE(published, (QList<int> {3000, 1}));
        QCOMPARE(ids(f.model->taskList()), QStringList {"late"});
    }

    // The tasks of a load started before a sign-out never show after it: neither those of a
    // reply still on its way nor those of one still being read.
    void signOutDropsAnEarlierLoad_data()
    {
        QTest::addColumn<bool>("replyArrivesFirst");
        QTest::newRow("reply on its way") << false;
        QTest::newRow("reply being read") << true;
    }
    void signOutDropsAnEarlierLoad()
    {
        QFETCH(bool, replyArrivesFirst);
        QTemporaryDir dir;
        Preferences preferences(new QSettings(dir.filePath("p.ini"), QSettings::IniFormat),
            new SecretStore(QStringLiteral("tallyra-test-asr-signout")));
        Fixture f;
        QVERIFY(f.start(&preferences));
        WorkerGate gate;
        if (replyArrivesFirst) {
            f.server.enqueue(largeListReply(3000));
        } else {
            f.server.enqueue(listReply({task("earlier", "2024-05-01T00:00:00Z")}, 500));
            // Nothing needs holding back in this row. The second open() further down does nothing,
            // as the gate opens once.
            gate.open();
        }
        auto load = f.model->getList(3);
        if (replyArrivesFirst)
            QVERIFY(overlayGone()); // in, and waiting for a worker
        else
            QTRY_COMPARE(f.server.requestCount(), 1); // sent, its reply not yet in
        // The test raises the signal itself, so what is checked is the model's answer to it, apart
        // from anything else a sign-out does.
        Q_EMIT preferences.signedOut();
        gate.open();
        QCoro::waitFor(std::move(load));
        // The list was empty from the start, so a single row here would have come from the load
        // begun before the sign-out.
        QCOMPARE(f.model->taskList()->count(), 0);
    }

    void failedLoadKeepsTheList_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::newRow("401") << ScriptedReply::json(R"({"message":"token expired"})", 401);
        QTest::newRow("dropped") << ScriptedReply::drop();
    }
    void failedLoadKeepsTheList()
    {
        QFETCH(ScriptedReply, answer);
        Fixture f;
        QVERIFY(f.start());
        f.load({task("kept", "2024-05-01T00:00:00Z")});
        // Created after the first load, so it counts the failing one alone. Zero resets rule out a
        // list that was emptied and then filled again.
        QSignalSpy reset(f.model->taskList(), &QAbstractItemModel::modelReset);
        f.server.setDefaultReply(answer); // a dropped GET is sent again once
        QCoro::waitFor(f.model->getList(3));
        QCOMPARE(ids(f.model->taskList()), QStringList {"kept"});
        QCOMPARE(reset.count(), 0);
        // A failed load has to take its overlay down too, or the screen would stay covered.
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void emptyTokenSendsNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        f.load({task("kept", "2024-05-01T00:00:00Z")});
        f.server.clearRequests();
        f.token.clear();
        QSignalSpy reset(f.model->taskList(), &QAbstractItemModel::modelReset);
        QCoro::waitFor(f.model->getList(3));
        QCoro::waitFor(f.model->uploadFileTask(QDir::temp().filePath("x.mp3")));
        QCoro::waitFor(f.model->deleteByIdTask(QStringLiteral("kept")));
        // One request from load() with the good token, then one each from the list, the upload and
        // the deletion, which all stop at the empty token.
        QCOMPARE(f.tokenRequests, 4);
        QCOMPARE(f.server.requestCount(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(ids(f.model->taskList()), QStringList {"kept"});
    }

    void filterAndSortSettersReloadAndNotify()
    {
        Fixture f;
        QVERIFY(f.start());
        // The delay keeps replies away while the setters' immediate effects are checked.
        f.server.setDefaultReply(listReply({}, 200));
        QSignalSpy filterChanged(f.model.get(), &AsrDataModel::filterTypeChanged);
        QSignalSpy sortChanged(f.model.get(), &AsrDataModel::sortTypeChanged);

        f.model->setFilterType(1);
        // The new filter shows at once, before any reply.
        QCOMPARE(filterChanged.count(), 1);
        QCOMPARE(f.model->filterType(), qint64(1));
        // The server's count runs on through the test, so each reload is awaited as the next
        // number, from 1 to 4, before its target is read.
        QTRY_COMPARE(f.server.requestCount(), 1);
        QCOMPARE(f.server.requests().last().target, QByteArray("/api/asr/getListData?state=1"));

        // Choosing the present filter again reloads; the value did not change.
        f.model->setFilterType(1);
        QTRY_COMPARE(f.server.requestCount(), 2);
        QCOMPARE(filterChanged.count(), 1);

        // The sort is local, yet choosing it reloads with the present filter.
        f.model->setSortType(QStringLiteral("asc"));
        QCOMPARE(sortChanged.count(), 1);
        QTRY_COMPARE(f.server.requestCount(), 3);
        QCOMPARE(f.server.requests().last().target, QByteArray("/api/asr/getListData?state=1"));

        f.model->setFilterType(3);
        QTRY_COMPARE(f.server.requestCount(), 4);
        QCOMPARE(f.server.requests().last().target, QByteArray("/api/asr/getListData?state="));
        // The overlay is shared with the tests that follow, so the last reply is awaited before
        // leaving.
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void languageGroupResetsTheLanguage()
    {
        Fixture f;
        QVERIFY(f.start());
        AsrDataModel &m = *f.model;
        QSignalSpy group(&m, &AsrDataModel::currentLanguageChanged);
        QSignalSpy code(&m, &AsrDataModel::currentDetectedLanguageChanged);
        QSignalSpy items(&m, &AsrDataModel::languageItemsChanged);

        m.setCurrentDetectedLanguage(QStringLiteral("119"));
        // The counts add up over the test: choosing 119 makes one change of the code, and the
        // switch of group below makes the second by resetting it to that group's first language.
        QCOMPARE(code.count(), 1);
        QCOMPARE(m.currentDetectedLanguage(), QStringLiteral("119"));

        m.setCurrentLanguage(QStringLiteral("外语"));
        QCOMPARE(m.currentDetectedLanguage(), QStringLiteral("20"));
        QCOMPARE(m.languageItems().size(), 11);
        QCOMPARE(m.languageItems().constFirst().name, QStringLiteral("英语"));
        QCOMPARE(group.count(), 1);
        QCOMPARE(code.count(), 2);
        QCOMPARE(items.count(), 1);

        // The same group again: nothing changes and no one is told.
        m.setCurrentLanguage(QStringLiteral("外语"));
        QCOMPARE(group.count(), 1);
        QCOMPARE(code.count(), 2);
        QCOMPARE(items.count(), 1);

        // Back to 中文: its first language, not the dialect chosen before.
        m.setCurrentLanguage(QStringLiteral("中文"));
        QCOMPARE(m.currentDetectedLanguage(), QStringLiteral("10"));
        QCOMPARE(m.languageItems().size(), 22);

        // A group the table lacks offers 普通话 alone, with no language chosen.
        m.setCurrentLanguage(QStringLiteral("火星语"));
        // Null and not merely empty. The one item still offered has the value "10", but it is not
        // chosen, and an upload in this state sends nothing.
        QVERIFY(m.currentDetectedLanguage().isNull());
        QCOMPARE(m.languageItems().size(), 1);
        QCOMPARE(m.languageItems().constFirst().value, QStringLiteral("10"));

        QCOMPARE(f.server.requestCount(), 0); // language choices load nothing
    }

    void uploadSendsTheChosenLanguageAndDoesNotReload()
    {
        Fixture f;
        QVERIFY(f.start());
        f.load({task("kept", "2024-05-01T00:00:00Z")});
        f.server.clearRequests();
        QTemporaryDir dir;
        const QString audio = QDir(dir.path()).filePath(QStringLiteral("粤语.m4a"));
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'm'));
        // Closed before the upload so that the buffered bytes are on disk when the model reads the
        // file.
        file.close();

        f.model->setCurrentDetectedLanguage(QStringLiteral("119"));
        QSignalSpy reset(f.model->taskList(), &QAbstractItemModel::modelReset);
        const int tokens = f.tokenRequests;
        QCoro::waitFor(f.model->uploadFileTask(audio));
        // A reload would have asked for the token before the upload's task ended.
        QCOMPARE(f.tokenRequests, tokens + 1);
        QCOMPARE(f.server.requestCount(), 1);
        const RecordedRequest &request = f.server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        // The language code goes out twice, in the address and as the form's first part; the file
        // is the second part.
        QCOMPARE(request.target, QByteArray("/api/asr/upload?type=119"));
        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), request.body);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].body, QByteArray("119"));
        QCOMPARE(parts[1].body.size(), 5000);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(ids(f.model->taskList()), QStringList {"kept"});
    }

    // The upload screen has closed by the time an upload ends: a failed transfer is said in an
    // alert, anything else stays silent.
    void uploadFailureIsSaid_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("alert"); // "" = none
        QTest::newRow("accepted") << ScriptedReply::json(R"({"success":true})") << true << QString();
        QTest::newRow("status 500") << ScriptedReply::json("{}", 500) << true << QStringLiteral("音频上传失败：服务器返回 500");
        QTest::newRow("status 401") << ScriptedReply::json("{}", 401) << true << QStringLiteral("音频上传失败：服务器返回 401");
        // The whole file went out: the service may well have it.
        QTest::newRow("dropped after the body") << ScriptedReply::drop() << true << QStringLiteral("上传结果未知：连接中断，请刷新列表确认是否已收到");
        QTest::newRow("file gone") << ScriptedReply::json("{}") << false << QString();
    }
    void uploadFailureIsSaid()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(bool, fileExists);
        QFETCH(QString, alert);
        Fixture f;
        QVERIFY(f.start());
        f.server.setDefaultReply(answer);
        QTemporaryDir dir;
        const QString audio = QDir(dir.path()).filePath(QStringLiteral("会议.mp3"));
        if (fileExists) {
            QFile file(audio);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(2000, 'm'));
        }
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QCoro::waitFor(f.model->uploadFileTask(audio));
        // A dropped upload is not sent again, unlike a dropped GET, so the server sees a single
        // request. A file that is gone ends the upload before one is sent.
        QCOMPARE(f.server.requestCount(), fileExists ? 1 : 0);
        if (alert.isEmpty()) {
            QCOMPARE(alerts.count(), 0);
        } else {
            QCOMPARE(alerts.count(), 1);
            // The signal carries the title first and the text second.
            QCOMPARE(alerts.at(0).at(0).toString(), QStringLiteral("提示"));
            QCOMPARE(alerts.at(0).at(1).toString(), alert);
        }
    }

    // Nothing went out: the upload failed, and saying so is the truth.
    void refusedUploadCannotConnect()
    {
        Fixture f;
        // The model is pointed at an address that refuses connections; the fixture's own server
        // still listens but is not used.
        f.saasBaseUrl = TestServer::refusingUrl().toString();
        QVERIFY(f.start());
        QTemporaryDir dir;
        const QString audio = QDir(dir.path()).filePath(QStringLiteral("会议.mp3"));
        QVERIFY(writeAudio(audio, 2000));
        f.model->setCurrentDetectedLanguage(QStringLiteral("10"));
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QCoro::waitFor(f.model->uploadFileTask(audio));
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.at(0).at(1).toString(), QStringLiteral("音频上传失败：无法连接服务器"));
    }

    // A service that stops taking the file: the progress line says it has stalled once nothing
    // has moved for a while, and the upload fails when nothing has moved for the receive limit.
    void stalledUploadSaysSoAndTimesOut()
    {
        Fixture f;
        QVERIFY(f.start());
        // The server's reading is limited to 64 KiB while the file is 256 MiB, so the transfer
        // comes to a halt once the buffers in between are full.
        f.server.setReadLimit(64 * 1024);
        QTemporaryDir dir;
        const QString audio = QDir(dir.path()).filePath(QStringLiteral("长会议.wav"));
        // Far more than the sockets' buffers on both sides hold; not written, only sized.
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(256ll << 20));
        file.close();
        f.model->setCurrentDetectedLanguage(QStringLiteral("10"));
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        // Shared with the callback, so that the callback can still set it if a failed check has
        // ended the test early.
        auto ended = std::make_shared<bool>(false);
        // Not awaited, because the progress line has to be watched while the upload is running.
        f.model->uploadFileTask(audio).then([ended] { *ended = true; });
        Feedback *feedback = Feedback::instance();
        // Reads the first row anew at each call, which lets the QTRY macros poll the text as it
        // changes.
        const auto progressText = [] { return UploadList::instance()->index(0).data(UploadList::ProgressTextRole).toString(); };
        QTRY_VERIFY_WITH_TIMEOUT(!progressText().isEmpty(), 15000);
        QCOMPARE(UploadList::instance()->index(0).data(UploadList::NameRole).toString(), QStringLiteral("长会议.wav"));
        // Within a second of the stall threshold once the sockets' buffers are full.
        QTRY_VERIFY_WITH_TIMEOUT(progressText().endsWith(QStringLiteral(" · 已停滞")), 4000);
        // With nothing moving, no remaining time (剩余) may be shown. The stall is just a notice, so
        // the upload must still be running at this point.
        QVERIFY(!progressText().contains(QStringLiteral("剩余")));
        QVERIFY(!*ended);
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 35000);
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.at(0).at(1).toString(), QStringLiteral("音频上传失败：服务器响应超时"));
        QCOMPARE(feedback->overlay(), Feedback::None);
        QCOMPARE(f.server.requestCount(), 0); // the body never arrived whole
        // The upload's row goes away when it ends, even by a timeout.
        QCOMPARE(UploadList::instance()->count(), 0);
    }

    void uploadWithoutLanguageSendsNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        // This group is not in the table and leaves the language code null, which stops the
        // upload.
        f.model->setCurrentLanguage(QStringLiteral("火星语"));
        QCoro::waitFor(f.model->uploadFileTask(QDir::temp().filePath("x.mp3")));
        QCOMPARE(f.server.requestCount(), 0);
    }

    void deleteReloadsOnlyAfterSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::newRow("success") << 200 << 2;
        QTest::newRow("failure") << 500 << 1;
    }
    void deleteReloadsOnlyAfterSuccess()
    {
        QFETCH(int, status);
        QFETCH(int, requests);
        Fixture f;
        QVERIFY(f.start());
        // Answers the list requests; the reply queued further down is taken first, by the
        // deletion. The filter is set to 2 so that the reload can be told from one with the
        // default filter.
        f.server.setDefaultReply(listReply({}, 100));
        f.model->setFilterType(2);
        QTRY_COMPARE(f.server.requestCount(), 1);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        // Drops the filter's own load, so that the deletion is the first request counted.
        f.server.clearRequests();

        // The body says false in both rows, yet the 200 row reloads: the HTTP status decides, not
        // the body.
        f.server.enqueue(ScriptedReply::json(R"({"success":false})", status));
        const int tokens = f.tokenRequests;
        QCoro::waitFor(f.model->deleteByIdTask(QStringLiteral("9f&x")));
        // The deletion asked for the token, and so did a reload it started before its task ended.
        QCOMPARE(f.tokenRequests, tokens + requests);
        // The deletion's task does not wait for the reload it started, so the second request may
        // still be on its way.
        QTRY_COMPARE(f.server.requestCount(), requests);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        const RecordedRequest &del = f.server.requests().constFirst();
        QCOMPARE(del.method, QByteArray("DELETE"));
        QCOMPARE(del.path(), QStringLiteral("/api/asr/delRec"));
        // The id holds an "&", which must be escaped in the address; unescaped, the server would
        // read the id as "9f".
        QCOMPARE(del.query("id"), QStringLiteral("9f&x"));
        if (requests == 2)
            QCOMPARE(f.server.requests().at(1).target, QByteArray("/api/asr/getListData?state=2"));
    }

    // The tasks belong to the signed-in account: signing out empties the list, and only the list.
    void signOutEmptiesTheList()
    {
        QTemporaryDir dir;
        Preferences preferences(new QSettings(dir.filePath("p.ini"), QSettings::IniFormat),
            new SecretStore(QStringLiteral("tallyra-test-asr-signout")));
        Fixture f;
        QVERIFY(f.start(&preferences));
        // Matches the name "a1.mp3", so the task is shown and there is a row for the sign-out to
        // remove.
        f.model->setSearchText(QStringLiteral("a"));
        f.model->setCurrentLanguage(QStringLiteral("外语"));
        f.load({task("a1", "2024-05-01T00:00:00Z")});
        QCOMPARE(f.model->taskList()->count(), 1);
        Q_EMIT preferences.signedOut();
        // Checked with no turn of the event loop after the signal, so the list has to be emptied
        // while the signal is being delivered.
        QCOMPARE(f.model->taskList()->count(), 0);
        QCOMPARE(f.model->searchText(), QStringLiteral("a"));
        QCOMPARE(f.model->currentLanguage(), QStringLiteral("外语"));
        QCOMPARE(f.model->filterType(), qint64(3));
    }

    void openResult_data()
    {
        QTest::addColumn<qint64>("state");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("alertTitle"); // "" = opened in the browser
        QTest::addColumn<QString>("alertText");
        QTest::newRow("in progress") << qint64(1) << "https://r.example/a"
                                     << "提示"
                                     << "当前识别状态不能下载结果文件";
        QTest::newRow("failed") << qint64(2) << "https://r.example/a"
                                << "提示"
                                << "当前识别状态不能下载结果文件";
        QTest::newRow("done, https") << qint64(0) << "https://r.example/a?sig=s3cr3t"
                                     << ""
                                     << "";
        QTest::newRow("done, http") << qint64(0) << "http://r.example/a"
                                    << ""
                                    << "";
        QTest::newRow("done, local file") << qint64(0) << "file:///etc/passwd"
                                          << "异常信息"
                                          << "Could not launch file:///etc/passwd";
        QTest::newRow("done, other scheme") << qint64(0) << "smb://host/share?x=1"
                                            << "异常信息"
                                            << "Could not launch smb://host/share";
        QTest::newRow("done, empty") << qint64(0) << ""
                                     << "异常信息"
                                     << "Could not launch ";
    }
    void openResult()
    {
        QFETCH(qint64, state);
        QFETCH(QString, address);
        QFETCH(QString, alertTitle);
        QFETCH(QString, alertText);
        Fixture f;
        QVERIFY(f.start());
        // The rows share this object, so addresses from an earlier row are cleared first.
        opened.clear();
        // The handlers stand in for the browser. smb gets one as well, so that a wrongly opened
        // address would be recorded and fail the check below.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("smb"), this, "openUrl");
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QCoro::waitFor(f.model->openResultTask(state, address));
        // Handlers belong to the process and would outlast this test. No check stands between
        // setting and unsetting them, since a failed one returns at once and would leave them in
        // place.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("smb"));
        if (alertTitle.isEmpty()) {
            QCOMPARE(alerts.count(), 0);
            QCOMPARE(opened, QList<QUrl> {QUrl(address)});
        } else {
            QCOMPARE(alerts.count(), 1);
            QCOMPARE(alerts[0][0].toString(), alertTitle);
            QCOMPARE(alerts[0][1].toString(), alertText);
            QVERIFY(opened.isEmpty());
        }
        QCOMPARE(f.server.requestCount(), 0);
    }

public Q_SLOTS:
    // QDesktopServices calls this by its name, so it must remain a slot with this name and
    // parameter. It is public because QtTest would run a private slot as a test.
    void openUrl(const QUrl &url) { opened.append(url); }

private:
    QList<QUrl> opened;
};

// Supplies main(). The class is declared in a .cpp file, so its moc output has to be included
// after it.
QTEST_MAIN(TestAsrDataModel)
#include "tst_asrdatamodel.moc"
