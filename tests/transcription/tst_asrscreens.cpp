#include "asrdatamodel.h"
#include "multipartreader.h"
#include "screenaudit.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpreferences.h"
#include "testserver.h"

#include <QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deployment.h>
#include <feedback.h>
#include <uploadlist.h>
#include <navigator.h>
#include <preferences.h>
#include <thememodel.h>

namespace {

QJsonObject task(const QString &id, const QString &fileName, qint64 language, const QString &startTime, qint64 state)
{
    return {{"id", id}, {"fileName", fileName}, {"language", language}, {"startTime", startTime},
        {"ossNoneWord", "https://results.example/" + id}, {"state", state}};
}

QCoro::Task<QString> screenToken()
{
    co_return QStringLiteral("screen-token");
}

const QJsonArray kTasks {
    task("t1", "周一会议.mp3", 118, "2024-05-01T09:00:00+08:00", 0),
    task("t2", "访谈A.wav", 999, "2024-05-03T09:00:00+08:00", 1),
    task("t3", "电话录音.m4a", 119, "2024-05-02T09:00:00+08:00", 2),
};

} // namespace

// The transcription screens in the real window, driven like a user.
class TestAsrScreens : public QObject
{
    Q_OBJECT
    ScreenHarness *m_screens = nullptr;
    TestServer *m_server = nullptr;
    QTemporaryDir m_dir;
    QJsonArray m_tasks;
    int m_uploadDelayMs = 0;
    std::optional<ScriptedReply> m_uploadAnswer; // the service's answer to an upload; none = accepted
    int m_uploadStatus = 200;
    QList<QUrl> m_opened;
    // Operations the model has started: each asks for the token first, then sends one request.
    int m_tokenRequests = 0;

    int requestsTo(const QString &path) const { return m_server->requestsTo(path).size(); }

    // Nothing of an earlier step is on its way: every operation the model started has reached
    // the server, and the client has closed its connection, which it does only after reading
    // the answer. Counts taken from here on are the next step's own.
    bool quiet() const
    {
        return m_tokenRequests == m_server->requestCount() + m_server->abortedRequests().size()
            && m_server->openConnections() == 0
            && Feedback::instance()->overlay() == Feedback::None;
    }

    RecordedRequest lastRequestTo(const QString &path) const
    {
        const QList<RecordedRequest> found = m_server->requestsTo(path);
        return found.isEmpty() ? RecordedRequest() : found.constLast();
    }

    bool shown(const QString &name) const { return m_screens->find(name) != nullptr; }

    // Title and text of the open alert, after closing it.
    QString takeAlert()
    {
        if (!QTest::qWaitFor([this] { return m_screens->isOpen("alertDialog"); }, 20000))
            return QStringLiteral("<no alert>");
        const QString text = m_screens->propertyOf("alertTitle", "text").toString() + u'|'
            + m_screens->propertyOf("alertContent", "text").toString();
        m_screens->click("alertOk");
        if (!QTest::qWaitFor([this] { return m_screens->findVisibleObject("alertDialog") == nullptr; }, 20000))
            return QStringLiteral("<alert stayed open>");
        return text;
    }

    QQuickItem *row(const QString &fileName) const
    {
        for (int i = 0; i < 10; ++i) {
            QQuickItem *item = m_screens->find(QStringLiteral("taskRow%1").arg(i));
            if (item && item->property("fileName").toString() == fileName)
                return item;
        }
        return nullptr;
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0; i < 10; ++i) {
            if (QQuickItem *item = m_screens->find(QStringLiteral("taskRow%1").arg(i)))
                names.append(item->property("fileName").toString());
        }
        return names;
    }

    // Selects the entry `steps` below (or above, when negative) the present one with the keyboard.
    void stepComboBox(const QString &name, int steps)
    {
        QQuickItem *box = m_screens->find(name);
        QVERIFY(box);
        box->forceActiveFocus();
        for (int i = 0; i < qAbs(steps); ++i)
            m_screens->pressKey(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    QString sparseFile(const QString &name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return {};
        return path;
    }

    // Picks a file through the upload screen's file dialog: opens it with the button, then
    // closes it the way the platform dialog reports a choice (selectedFile, then accepted).
    bool pickFile(const QUrl &file)
    {
        if (!m_screens->click("chooseFileButton"))
            return false;
        QObject *dialog = m_screens->findObject("audioFileDialog");
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("visible").toBool(); }))
            return false;
        QMetaObject::invokeMethod(dialog, "close");
        if (!QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }))
            return false;
        dialog->setProperty("selectedFile", file);
        return QMetaObject::invokeMethod(dialog, "accepted");
    }

    void closeAlertIfAny()
    {
        if (m_screens->findVisibleObject("alertDialog")) {
            m_screens->click("alertOk");
            QTRY_VERIFY(!m_screens->findVisibleObject("alertDialog"));
        }
    }

    bool back()
    {
        return m_screens->click("backButton") && QTest::qWaitFor([this] { return !m_screens->topScreenName().startsWith('<'); });
    }

public Q_SLOTS:
    void openUrl(const QUrl &url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useFreshPreferences(m_dir);

        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        m_server->setHandler([this](const RecordedRequest &request) {
            if (request.path() == "/api/asr/getListData") {
                ScriptedReply reply = ScriptedReply::json(QJsonDocument(QJsonObject {{"data", m_tasks}}).toJson());
                reply.delayMs = 50;
                return reply;
            }
            if (request.method == "POST" && m_uploadAnswer)
                return *m_uploadAnswer;
            ScriptedReply reply = ScriptedReply::json(R"({"success":true})");
            if (request.method == "POST") {
                reply.delayMs = m_uploadDelayMs;
                reply.status = m_uploadStatus;
            }
            return reply;
        });
        Deployment::Settings settings;
        settings.saasBaseUrl = m_server->baseUrl();
        Deployment::setSettings(settings);

        AsrDataModel::Services services;
        services.token = [this] {
            ++m_tokenRequests;
            return screenToken();
        };
        services.saasBaseUrl = m_server->baseUrl();
        services.preferences = Preferences::instance();
        AsrDataModel::setSharedServices(std::move(services));

        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");

        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        // Nothing stored: the splash screen's start-up decision leads to the login screen.
        QTRY_VERIFY_WITH_TIMEOUT(m_screens->isShowing("loginScreen"), 20000);
    }

    void init()
    {
        QTRY_VERIFY_WITH_TIMEOUT(quiet(), 20000);
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        delete m_screens;
        m_screens = nullptr;
    }

    // The first opening creates the model, which loads all states; with no tasks the
    // placeholder shows, and pulling on it does nothing.
    void firstOpeningLoadsAndShowsThePlaceholder()
    {
        Navigator::instance()->push("/asr");
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), 1);
        QCOMPARE(m_server->requests().constFirst().target, QByteArray("/api/asr/getListData?state="));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        QVERIFY(shown("emptyPlaceholder"));
        QVERIFY(!shown("taskList"));
        QVERIFY(shown("refreshButton"));
        QCOMPARE(m_screens->propertyOf("filterBox", "displayText").toString(), QString("全部"));
        QCOMPARE(m_screens->propertyOf("sortBox", "displayText").toString(), QString("按上传时间降序"));

        QQuickItem *placeholder = m_screens->find("emptyPlaceholder");
        const QPoint from = placeholder->mapToScene({placeholder->width() / 2, 20}).toPoint();
        QTest::mousePress(m_screens->window(), Qt::LeftButton, {}, from);
        for (int y = 10; y <= 200; y += 10)
            QTest::mouseMove(m_screens->window(), from + QPoint(0, y), 10);
        QTest::mouseRelease(m_screens->window(), Qt::LeftButton, {}, from + QPoint(0, 200));
        // A load would have asked for the token by now: loads start at once.
        QCOMPARE(m_tokenRequests, 1);
        QTRY_VERIFY(quiet());
        QCOMPARE(requestsTo("/api/asr/getListData"), 1);
    }

    void refreshShowsTheRows()
    {
        m_tasks = kTasks;
        QVERIFY(m_screens->click("refreshButton"));
        QTRY_VERIFY(shown("taskList"));
        QVERIFY(!shown("emptyPlaceholder"));
        // The list makes its rows as it lays itself out, which a busy machine may put off.
        QTRY_COMPARE(rowNames(), (QStringList {"访谈A.wav", "电话录音.m4a", "周一会议.mp3"}));

        QQuickItem *done = row("周一会议.mp3");
        QCOMPARE(done->height(), 80.0);
        QCOMPARE(done->property("languageName").toString(), QString("维语"));
        QCOMPARE(done->property("startTime").toString(), QString("2024-05-01T09:00:00+08:00"));
        const auto label = [](QQuickItem *item) { return item->findChildren<QQuickItem *>("taskStateLabel").value(0); };
        // The theme's grey and red, which read on the list in either theme.
        const ThemeData theme = ThemeModel::instance()->themeData();
        QCOMPARE(label(done)->property("text").toString(), QString("识别完成"));
        QCOMPARE(label(done)->property("color").value<QColor>(), theme.secondaryTextColor);
        QCOMPARE(row("访谈A.wav")->property("languageName").toString(), QString("普通话"));
        QCOMPARE(label(row("访谈A.wav"))->property("text").toString(), QString("识别中"));
        QCOMPARE(label(row("访谈A.wav"))->property("color").value<QColor>(), theme.secondaryTextColor);
        QCOMPARE(label(row("电话录音.m4a"))->property("text").toString(), QString("识别失败"));
        QCOMPARE(label(row("电话录音.m4a"))->property("color").value<QColor>(), theme.redTextColor);
    }

    // File names from the server are shown as they are, in the rows and on the sheet: a name
    // that holds markup is neither formatted nor makes the program fetch a picture.
    void remoteNamesAreShownAsText()
    {
        const QString tagged = QStringLiteral("a<i>b</i>.mp3");
        const QString picture = "<img src='" + m_server->baseUrl() + "/task.png'>";
        m_tasks = QJsonArray{task("m1", tagged, 10, "2024-05-04T09:00:00+08:00", 0),
                             task("m2", picture, 10, "2024-05-05T09:00:00+08:00", 1)};
        QVERIFY(m_screens->click("refreshButton"));
        QTRY_COMPARE(rowNames(), (QStringList{picture, tagged}));
        for (const QString &name : {tagged, picture}) {
            QQuickItem *label = row(name)->findChild<QQuickItem *>("taskFileName");
            QCOMPARE(label->property("text").toString(), name);
            QVERIFY2(drawsTextLiterally(label), qPrintable(name));
        }
        QVERIFY(m_screens->click(row(picture)));
        QTRY_VERIFY(shown("taskSheet"));
        QVERIFY(drawsTextLiterally(m_screens->find("sheetFileName")));
        QTest::qWait(300); // time for a fetch, if one were made
        QCOMPARE(requestsTo("/task.png"), 0);
        QVERIFY(m_screens->click("sheetCloseButton"));
        QTRY_VERIFY(!shown("taskSheet"));

        m_tasks = kTasks;
        QVERIFY(m_screens->click("refreshButton"));
        QTRY_COMPARE(rowNames(), (QStringList {"访谈A.wav", "电话录音.m4a", "周一会议.mp3"}));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void pullingTheListReloads()
    {
        const int before = requestsTo("/api/asr/getListData");
        QQuickItem *list = m_screens->find("taskList");
        const QPoint from = list->mapToScene({list->width() / 2, 30}).toPoint();
        QTest::mousePress(m_screens->window(), Qt::LeftButton, {}, from);
        for (int y = 10; y <= 250; y += 10)
            QTest::mouseMove(m_screens->window(), from + QPoint(0, y), 10);
        QTest::mouseRelease(m_screens->window(), Qt::LeftButton, {}, from + QPoint(0, 250));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), before + 1);
        QTRY_COMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
    }

    // While the list is pulled down an indicator shows in the gap above the first row.
    void pullShowsAnIndicator()
    {
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        QQuickItem *list = m_screens->find("taskList");
        const QPoint from = list->mapToScene({list->width() / 2, 30}).toPoint();
        QTest::mousePress(m_screens->window(), Qt::LeftButton, {}, from);
        for (int y = 10; y <= 250; y += 10)
            QTest::mouseMove(m_screens->window(), from + QPoint(0, y), 10);
        QQuickItem *indicator = m_screens->find("pullIndicator");
        QVERIFY(indicator);
        const QRectF shownAt = indicator->mapRectToScene(indicator->boundingRect());
        const QRectF listArea = list->mapRectToScene(list->boundingRect());
        QVERIFY(listArea.contains(shownAt));
        QVERIFY(shownAt.bottom() <= m_screens->find("taskRow0")->mapRectToScene(QRectF(0, 0, 1, 1)).top() + 1);
        QVERIFY(indicator->opacity() > 0.5);
        m_screens->screenshot("asr-pull");
        const int before = requestsTo("/api/asr/getListData");
        QTest::mouseRelease(m_screens->window(), Qt::LeftButton, {}, from + QPoint(0, 250));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), before + 1);
        QTRY_VERIFY(!m_screens->find("pullIndicator"));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // The refresh button hides while a sheet is open, stays hidden when another row's sheet
    // replaces it, and shows again however the sheet was closed.
    void sheetHidesTheRefreshButton()
    {
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        QVERIFY(shown("refreshButton"));
        QVERIFY(m_screens->click(row("周一会议.mp3")));
        QTRY_VERIFY(shown("taskSheet"));
        QVERIFY(!shown("refreshButton"));
        QCOMPARE(m_screens->propertyOf("sheetFileName", "text").toString(), QString("周一会议.mp3"));

        // Not modal: another row can be tapped, and its sheet takes the place of the first.
        QVERIFY(m_screens->click(row("访谈A.wav")));
        QTRY_COMPARE(m_screens->propertyOf("sheetFileName", "text").toString(), QString("访谈A.wav"));
        QVERIFY(!shown("refreshButton"));

        QVERIFY(m_screens->click("sheetCloseButton"));
        QTRY_VERIFY(!shown("taskSheet"));
        QVERIFY(shown("refreshButton"));

        // Escape closes it as well.
        QVERIFY(m_screens->click(row("访谈A.wav")));
        QTRY_VERIFY(shown("taskSheet"));
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("taskSheet"));
        QVERIFY(shown("refreshButton"));
    }

    // From the keyboard the open sheet keeps the focus: Tab goes round its three controls, and
    // Escape closes it wherever the focus is, handing the keyboard back to the task list.
    void sheetKeepsTheKeyboard()
    {
        QQuickItem *list = m_screens->find("taskList");
        list->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(Qt::Key_Down);
        m_screens->pressKey(Qt::Key_Return);
        QTRY_VERIFY(shown("taskSheet"));
        QTRY_VERIFY(m_screens->find("sheetCloseButton")->hasActiveFocus());
        const QStringList round{"sheetResultButton", "sheetDeleteButton", "sheetCloseButton", "sheetResultButton"};
        for (const QString &next : round) {
            m_screens->pressKey(Qt::Key_Tab);
            QVERIFY2(m_screens->find(next)->hasActiveFocus(), qPrintable(next));
        }
        m_screens->pressKey(Qt::Key_Backtab);
        QVERIFY(m_screens->find("sheetCloseButton")->hasActiveFocus());

        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("taskSheet"));
        QCOMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QVERIFY(list->hasActiveFocus());

        // Escape closes the sheet also with the focus in the search field, and goes back only then.
        QVERIFY(m_screens->click(row("访谈A.wav")));
        QTRY_VERIFY(shown("taskSheet"));
        m_screens->find("searchField")->forceActiveFocus();
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("taskSheet"));
        QCOMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QVERIFY(shown("refreshButton"));
    }

    void resultOfAnUnfinishedTaskIsRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("in progress") << QStringLiteral("访谈A.wav");
        QTest::newRow("failed") << QStringLiteral("电话录音.m4a");
    }
    void resultOfAnUnfinishedTaskIsRefused()
    {
        QFETCH(QString, fileName);
        QVERIFY(m_screens->click(row(fileName)));
        QTRY_VERIFY(shown("taskSheet"));
        QVERIFY(m_screens->click("sheetResultButton"));
        QCOMPARE(takeAlert(), QString("提示|当前识别状态不能下载结果文件"));
        QVERIFY(shown("taskSheet"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_screens->click("sheetCloseButton"));
        QTRY_VERIFY(!shown("taskSheet"));
    }

    void resultOfAFinishedTaskOpensInTheBrowser()
    {
        QVERIFY(m_screens->click(row("周一会议.mp3")));
        QTRY_VERIFY(shown("taskSheet"));
        QVERIFY(m_screens->click("sheetResultButton"));
        QTRY_COMPARE(m_opened, QList<QUrl> {QUrl("https://results.example/t1")});
        QVERIFY(shown("taskSheet"));
        QVERIFY(m_screens->click("sheetCloseButton"));
        QTRY_VERIFY(!shown("taskSheet"));
    }

    void deleteAsksFirst()
    {
        QVERIFY(m_screens->click(row("电话录音.m4a")));
        QTRY_VERIFY(shown("taskSheet"));
        const int lists = requestsTo("/api/asr/getListData");

        // Cancelled: only the dialog closes.
        const int operations = m_tokenRequests;
        QVERIFY(m_screens->click("sheetDeleteButton"));
        QTRY_VERIFY(m_screens->isOpen("confirmDialog"));
        QCOMPARE(m_screens->propertyOf("confirmContent", "text").toString(), QString("您要删除该条转换数据吗？"));
        QVERIFY(m_screens->click("confirmCancel"));
        // Gone from the tree: its answer has been handed on, and a deletion would have asked
        // for the token.
        QTRY_VERIFY(!m_screens->findObject("confirmDialog"));
        QVERIFY(shown("taskSheet"));
        QCOMPARE(m_tokenRequests, operations);
        QCOMPARE(requestsTo("/api/asr/delRec"), 0);

        // Confirmed: dialog and sheet close, the task is deleted and the list reloaded.
        m_tasks = QJsonArray {kTasks[0], kTasks[1]};
        QVERIFY(m_screens->click("sheetDeleteButton"));
        QTRY_VERIFY(m_screens->isOpen("confirmDialog"));
        QVERIFY(m_screens->click("confirmOk"));
        QTRY_VERIFY(!m_screens->findVisibleObject("confirmDialog"));
        QTRY_VERIFY(!shown("taskSheet"));
        QVERIFY(shown("refreshButton"));
        QTRY_COMPARE(requestsTo("/api/asr/delRec"), 1);
        QCOMPARE(lastRequestTo("/api/asr/delRec").method, QByteArray("DELETE"));
        QCOMPARE(lastRequestTo("/api/asr/delRec").query("id"), QString("t3"));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 1);
        QTRY_COMPARE(rowNames(), (QStringList {"访谈A.wav", "周一会议.mp3"}));
    }

    void filterAndSortReload()
    {
        const int lists = requestsTo("/api/asr/getListData");
        stepComboBox("filterBox", 1); // 识别完成
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 1);
        QCOMPARE(m_server->requests().last().target, QByteArray("/api/asr/getListData?state=0"));
        stepComboBox("filterBox", 1); // 识别中
        QCOMPARE(m_screens->propertyOf("filterBox", "displayText").toString(), QString("识别中"));
        QCOMPARE(AsrDataModel::instance()->filterType(), qint64(1));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 2);
        QCOMPARE(m_server->requests().last().target, QByteArray("/api/asr/getListData?state=1"));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        stepComboBox("filterBox", -2);
        QCOMPARE(m_screens->propertyOf("filterBox", "displayText").toString(), QString("全部"));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 4);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);

        stepComboBox("sortBox", 1);
        QCOMPARE(m_screens->propertyOf("sortBox", "displayText").toString(), QString("按上传时间升序"));
        QTRY_COMPARE(rowNames(), (QStringList {"周一会议.mp3", "访谈A.wav"}));
        stepComboBox("sortBox", -1);
        QTRY_COMPARE(rowNames(), (QStringList {"访谈A.wav", "周一会议.mp3"}));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // Typing alone changes nothing; Enter or the search icon loads and filters by the text.
    void searchFiltersTheNextLoad()
    {
        const int lists = requestsTo("/api/asr/getListData");
        const int operations = m_tokenRequests;
        QVERIFY(m_screens->setText("searchField", "会议"));
        QCOMPARE(m_tokenRequests, operations);
        QCOMPARE(requestsTo("/api/asr/getListData"), lists);
        QCOMPARE(rowNames().size(), 2);
        m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 1);
        QTRY_COMPARE(rowNames(), QStringList {"周一会议.mp3"});

        // Case-sensitive: "访谈a" does not find 访谈A.wav.
        QVERIFY(m_screens->setText("searchField", "访谈a"));
        QVERIFY(m_screens->click("searchButton"));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 2);
        QTRY_VERIFY(shown("emptyPlaceholder"));

        QVERIFY(m_screens->setText("searchField", ""));
        m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE(rowNames().size(), 2);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void uploadScreenRefusals()
    {
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QCOMPARE(m_screens->propertyOf("titleLabel", "text").toString(), QString("导入音频文件"));
        QObject *dialog = m_screens->findObject("audioFileDialog");
        QCOMPARE(dialog->property("nameFilters").toStringList(),
            QStringList {"音频文件 (*.wav *.mp3 *.m4a *.wma *.aac *.ogg *.amr *.flac)"});
        QCOMPARE(dialog->property("fileMode").toInt(), 0); // one existing file

        QVERIFY(m_screens->click("confirmUploadButton"));
        QCOMPARE(takeAlert(), QString("错误|请选择音频文件"));
        QCOMPARE(m_screens->topScreenName(), QString("uploadVoice"));

        // Exactly 100 MB is accepted, one byte more refused; the accepted path stays.
        const QString limit = sparseFile("limit.mp3", 104857600);
        const QString over = sparseFile("over.mp3", 104857601);
        QVERIFY(!limit.isEmpty() && !over.isEmpty());
        QVERIFY(pickFile(QUrl::fromLocalFile(limit)));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), limit);
        QVERIFY(pickFile(QUrl::fromLocalFile(over)));
        QCOMPARE(takeAlert(), QString("错误|文件不能超过100MB"));
        QCOMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), limit);

        // A choice without a path.
        QMetaObject::invokeMethod(m_screens->findObject("uploadVoiceState"), "choose", Q_ARG(QUrl, QUrl()));
        QCOMPARE(takeAlert(), QString("错误|文件名不能为空"));
        QCOMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), limit);

        // Cancelling the dialog changes nothing.
        QVERIFY(m_screens->click("chooseFileButton"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), limit);

        // Going back uploads nothing.
        QVERIFY(back());
        QCOMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QCOMPARE(requestsTo("/api/asr/upload"), 0);
    }

    // Audio dropped on the task list opens the upload screen with it chosen; dropped on the
    // upload screen it is chosen there. Either way the picker's checks and alerts apply, and a
    // file that is not audio is refused with a toast. The screen shows it takes files while
    // they are dragged over it.
    void droppedAudioIsChosenAsIfPicked_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("alert"); // "" for none
        QTest::addColumn<QString>("toast"); // "" for none
        QTest::addColumn<bool>("chosen");
        QTest::newRow("audio on the list") << "list" << "访谈.mp3" << qint64(3) << "" << "" << true;
        QTest::newRow("audio over 100 MB on the list") << "list" << "太大.wav" << qint64(104857601) << "错误|文件不能超过100MB" << "" << false;
        QTest::newRow("a text file on the list") << "list" << "说明.txt" << qint64(3) << "" << "只能导入音频文件" << false;
        QTest::newRow("audio on the upload screen") << "upload" << "录音.FLAC" << qint64(3) << "" << "" << true;
        QTest::newRow("exactly 100 MB on the upload screen") << "upload" << "上限.m4a" << qint64(104857600) << "" << "" << true;
        QTest::newRow("over 100 MB on the upload screen") << "upload" << "超限.ogg" << qint64(104857601) << "错误|文件不能超过100MB" << "" << false;
        QTest::newRow("a picture on the upload screen") << "upload" << "照片.png" << qint64(3) << "" << "只能导入音频文件" << false;
    }

    void droppedAudioIsChosenAsIfPicked()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFETCH(qint64, size);
        QFETCH(QString, alert);
        QFETCH(QString, toast);
        QFETCH(bool, chosen);
        QCOMPARE(m_screens->topScreenName(), QString("asrIndex"));
        const QString path = sparseFile(file, size);
        QVERIFY(!path.isEmpty());
        if (target == QLatin1String("upload")) {
            QVERIFY(m_screens->click("importButton"));
            QTRY_VERIFY(m_screens->isShowing("uploadVoice"));
        }
        QQuickItem *screen = m_screens->currentScreen();
        QVERIFY(m_screens->dragFilesOver(screen, {QUrl::fromLocalFile(path)}));
        QTRY_VERIFY(m_screens->find("dropHint"));
        m_screens->screenshot("asr-drop-hint-" + target);
        QVERIFY(m_screens->dropFiles(screen, {QUrl::fromLocalFile(path)}));
        QTRY_VERIFY(m_screens->isShowing("uploadVoice"));
        if (!alert.isEmpty())
            QCOMPARE(takeAlert(), alert);
        if (!toast.isEmpty()) {
            QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::Toast);
            QCOMPARE(Feedback::instance()->overlayText(), toast);
            Feedback::instance()->dismissLoading();
        }
        QCOMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), chosen ? path : QString());
        QVERIFY(!m_screens->find("dropHint"));
        QVERIFY(back());
        QTRY_VERIFY(m_screens->isShowing("asrIndex"));
        QCOMPARE(requestsTo("/api/asr/upload"), 0);
    }

    // F5 reloads the task list and Ctrl+F goes to its search field; the refresh button's
    // tooltip names its key.
    void listKeys()
    {
        QTRY_VERIFY(m_screens->isShowing("asrIndex"));
        m_screens->find("refreshButton")->forceActiveFocus();
        const int lists = requestsTo("/api/asr/getListData");
        m_screens->pressKey(Qt::Key_F5);
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 1);
        QCOMPARE(m_screens->tipText("refreshButton"), QString("刷新 (F5)"));
        QVERIFY(!m_screens->find("searchField")->hasActiveFocus());
        m_screens->pressKey(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(m_screens->find("searchField")->hasActiveFocus());
        QCOMPARE(m_screens->tipText("searchField"),
                 QString("输入检索关键字 (Ctrl+F)"));
        QTRY_VERIFY(Feedback::instance()->overlay() == Feedback::None);
    }

    // A tooltip never stands in the way: the search button's tip, shown a while after the
    // keyboard reaches the button, lies over "导入音频", and a click on it reaches the button.
    // A key hides a tip.
    void tipsTakeNoInput()
    {
        QTRY_VERIFY(m_screens->isShowing("asrIndex"));
        QQuickItem *searchButton = m_screens->find("searchButton");
        QQuickItem *tip = m_screens->tipOf("searchButton");
        QVERIFY(tip);
        QCOMPARE(tip->property("text").toString(), QString("搜索 (Enter)"));
        searchButton->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(!tip->isVisible()); // only after a while
        QTRY_VERIFY(tip->isVisible());
        QQuickItem *importButton = m_screens->find("importButton");
        const QRectF covered = tip->mapRectToScene(tip->boundingRect())
                                   & importButton->mapRectToScene(importButton->boundingRect());
        QVERIFY2(!covered.isEmpty(), "the tip lies over the import button");
        QTest::mouseClick(m_screens->window(), Qt::LeftButton, Qt::NoModifier, covered.center().toPoint());
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QVERIFY(!tip->isVisible());
        QVERIFY(back());
        QTRY_VERIFY(m_screens->isShowing("asrIndex"));

        QQuickItem *refreshTip = m_screens->tipOf("refreshButton");
        QVERIFY(refreshTip);
        QCOMPARE(refreshTip->property("text").toString(), QString("刷新 (F5)"));
        m_screens->find("refreshButton")->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(refreshTip->isVisible());
        m_screens->pressKey(Qt::Key_Shift);
        QVERIFY(!refreshTip->isVisible());
    }

    void formIsCentredOnWideWindows()
    {
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QQuickWindow *window = m_screens->window();
        const int width = window->width();
        const auto formX = [this] { return m_screens->find("uploadForm")->mapToScene({0, 0}).x(); };
        window->setWidth(500);
        QTRY_COMPARE(window->width(), 500);
        QTRY_COMPARE(formX(), 0.0);
        QCOMPARE(m_screens->propertyOf("uploadForm", "width").toReal(), 500.0);
        window->setWidth(501);
        QTRY_VERIFY(formX() > 0 && formX() <= 1); // centred, to the pixel
        QCOMPARE(m_screens->propertyOf("uploadForm", "width").toReal(), 500.0);
        window->setWidth(400);
        QTRY_COMPARE(m_screens->propertyOf("uploadForm", "width").toReal(), 400.0);
        QCOMPARE(formX(), 0.0);
        window->setWidth(width);
        QVERIFY(back());
    }

    // The chosen file's path is shown as it is, even when the file name looks like markup; the
    // keyboard starts at the language choice.
    void chosenPathIsShownAsText()
    {
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QTRY_VERIFY(m_screens->find("groupBox")->hasActiveFocus());
#if defined(Q_OS_WIN)
        // Windows file names cannot hold angle brackets; an entity is markup as well.
        const QString audio = QDir(m_dir.path()).filePath(QStringLiteral("&lt;b&gt;粗体.mp3"));
#else
        const QString audio = QDir(m_dir.path()).filePath(QStringLiteral("<b>粗体.mp3"));
#endif
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID3");
        file.close();
        QVERIFY(pickFile(QUrl::fromLocalFile(audio)));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio);
        QVERIFY(drawsTextLiterally(m_screens->find("filePathLabel")));
        QVERIFY(back());
    }

    void languageGroupsAndUpload()
    {
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QCOMPARE(m_screens->propertyOf("groupBox", "displayText").toString(), QString("中文"));
        QCOMPARE(m_screens->propertyOf("languageBox", "displayText").toString(), QString("普通话"));

        stepComboBox("groupBox", 1);
        QTRY_COMPARE(m_screens->propertyOf("languageBox", "displayText").toString(), QString("英语"));
        QCOMPARE(m_screens->propertyOf("languageBox", "count").toInt(), 11);
        QCOMPARE(AsrDataModel::instance()->currentDetectedLanguage(), QString("20"));

        stepComboBox("groupBox", -1);
        QTRY_COMPARE(m_screens->propertyOf("languageBox", "displayText").toString(), QString("普通话"));
        QCOMPARE(m_screens->propertyOf("languageBox", "count").toInt(), 22);
        stepComboBox("languageBox", 19); // 粤语, code 119
        QCOMPARE(m_screens->propertyOf("languageBox", "displayText").toString(), QString("粤语"));
        QCOMPARE(AsrDataModel::instance()->currentDetectedLanguage(), QString("119"));

        const QString audio = QDir(m_dir.path()).filePath(QStringLiteral("会议.mp3"));
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300000, 'a'));
        file.close();
        QVERIFY(pickFile(QUrl::fromLocalFile(audio)));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio);

        // The screen closes at once; the list's overlay shows the upload.
        const int lists = requestsTo("/api/asr/getListData");
        m_uploadDelayMs = 500;
        QVERIFY(m_screens->click("confirmUploadButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(requestsTo("/api/asr/upload"), 1);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Loading);
        QCOMPARE(Feedback::instance()->overlayText(), QString("正在提交数据，请稍候..."));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        m_uploadDelayMs = 0;

        const RecordedRequest upload = lastRequestTo("/api/asr/upload");
        QCOMPARE(upload.target, QByteArray("/api/asr/upload?type=119"));
        QCOMPARE(upload.header("Authorization"), QByteArray("screen-token"));
        const QList<ReceivedPart> parts = readMultipart(upload.header("Content-Type"), upload.body);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].body, QByteArray("119"));
        QVERIFY(parts[1].header("Content-Disposition").endsWith(QStringLiteral("filename=\"会议.mp3\"").toUtf8()));
        QCOMPARE(parts[1].body.size(), 300000);
        QCOMPARE(requestsTo("/api/asr/getListData"), lists); // no reload after an upload

        // The next visit opens with the same choice.
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QCOMPARE(m_screens->propertyOf("groupBox", "displayText").toString(), QString("中文"));
        QCOMPARE(m_screens->propertyOf("languageBox", "displayText").toString(), QString("粤语"));
        QCOMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), QString());
        QVERIFY(back());
    }

    // The upload screen closes at once; a transfer that fails is said over the list, and the
    // language chosen stays for the next try.
    void failedUploadIsSaidOverTheList_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<QString>("alert");
        QTest::newRow("status 500") << ScriptedReply::json("{}", 500) << QStringLiteral("提示|音频上传失败：服务器返回 500");
        QTest::newRow("dropped") << ScriptedReply::drop() << QStringLiteral("提示|上传结果未知：连接中断，请刷新列表确认是否已收到");
    }
    void failedUploadIsSaidOverTheList()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(QString, alert);
        const QString audio = QDir(m_dir.path()).filePath(QStringLiteral("失败.mp3"));
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, 'f'));
        file.close();

        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QVERIFY(pickFile(QUrl::fromLocalFile(audio)));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio);
        const int uploads = requestsTo("/api/asr/upload");
        m_uploadAnswer = answer;
        QVERIFY(m_screens->click("confirmUploadButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_VERIFY(m_screens->findVisibleObject("alertDialog"));
        m_screens->screenshot(QStringLiteral("asr-upload-failed-") + QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(takeAlert(), alert);
        m_uploadAnswer.reset();
        QCOMPARE(requestsTo("/api/asr/upload"), uploads + 1);
        QCOMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QCOMPARE(AsrDataModel::instance()->currentDetectedLanguage(), QString("119"));
    }

    // The press that started an upload takes no second one: pressed twice, the confirmation
    // sends once. The busy state is that screen's own: an upload screen opened while the
    // upload runs is free to start another.
    void eachPressSendsOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("status 500") << 500;
    }

    void eachPressSendsOnce()
    {
        QFETCH(int, status);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        const QString audio = QDir(m_dir.path()).filePath(QStringLiteral("一次.mp3"));
        QFile file(audio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'a'));
        file.close();
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QVERIFY(pickFile(QUrl::fromLocalFile(audio)));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio);

        const int before = requestsTo("/api/asr/upload");
        m_uploadDelayMs = 1500;
        m_uploadStatus = status;
        QQuickItem *first = m_screens->find("confirmUploadButton");
        first->forceActiveFocus();
        m_screens->pressKey(Qt::Key_Return);
        // Busy at once, before the screen has closed: a second press does nothing.
        QVERIFY(!first->isEnabled());
        QVERIFY(m_screens->find("uploadBusy"));
        QVERIFY(m_screens->click(first));
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(requestsTo("/api/asr/upload"), before + 1);

        // Another upload screen, while that upload still runs, is not busy.
        QVERIFY(UploadList::instance()->count() == 1);
        QVERIFY(m_screens->click("importButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("uploadVoice"));
        QVERIFY(m_screens->find("confirmUploadButton")->isEnabled());
        QVERIFY(!m_screens->find("uploadBusy"));
        QVERIFY(back());
        QTRY_COMPARE_WITH_TIMEOUT(UploadList::instance()->count(), 0, 10000);
        QCOMPARE(requestsTo("/api/asr/upload"), before + 1);
        m_uploadDelayMs = 0;
        m_uploadStatus = 200;
        closeAlertIfAny();
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // A file refused on the upload screen while an upload's overlay is up: the refusal shows
    // under the overlay, which stays until the upload has ended.
    void refusedDropLeavesTheUploadOverlay()
    {
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        const QString audio = sparseFile(QStringLiteral("进行中.mp3"), 1000);
        const QString text = sparseFile(QStringLiteral("备注.txt"), 3);
        QVERIFY(m_screens->click("importButton"));
        QTRY_VERIFY(m_screens->isShowing("uploadVoice"));
        QVERIFY(pickFile(QUrl::fromLocalFile(audio)));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio);
        const int before = requestsTo("/api/asr/upload");
        m_uploadDelayMs = 6000;
        QVERIFY(m_screens->click("confirmUploadButton"));
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(requestsTo("/api/asr/upload"), before + 1);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Loading);

        QVERIFY(m_screens->click("importButton"));
        QTRY_VERIFY(m_screens->isShowing("uploadVoice"));
        QVERIFY(m_screens->dropFiles(m_screens->currentScreen(), {QUrl::fromLocalFile(text)}));
        QTRY_VERIFY(m_screens->find("overlayNote"));
        QTRY_COMPARE(m_screens->propertyOf("overlayNote", "opacity").toReal(), 1.0);
        QCOMPARE(m_screens->propertyOf("overlayNoteText", "text").toString(), QString("只能导入音频文件"));
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Loading);
        QCOMPARE(Feedback::instance()->overlayText(), QString("正在提交数据，请稍候..."));
        QVERIFY(m_screens->find("overlayIndicator"));
        m_screens->screenshot(QStringLiteral("asr-drop-refused-under-overlay"));
        QCOMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), QString());
        // The note goes by itself, as a toast does.
        QTRY_VERIFY_WITH_TIMEOUT(!m_screens->find("overlayNote"), 10000);

        QVERIFY(back());
        QTRY_VERIFY_WITH_TIMEOUT(Feedback::instance()->overlay() == Feedback::None, 20000);
        m_uploadDelayMs = 0;
        QCOMPARE(requestsTo("/api/asr/upload"), before + 1);
    }

    // Two upload screens each start their upload; the overlay lists both, one line each with
    // its own "取消". Cancelling one mid-body stops it at once: its connection is closed, the
    // service never receives it whole, the toast says "已取消上传" and no failure is told. The
    // other goes on and arrives whole.
    void twoUploadsAtOnceOneCancelled()
    {
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        // Far more than the sockets' buffers hold, so that both are still mid-body when the
        // service stops reading; sized apart to tell their requests apart.
        const qint64 mb = 1048576;
        const QString kept = sparseFile(QStringLiteral("第一段.mp3"), 40 * mb);
        const QString cancelled = sparseFile(QStringLiteral("第二段.mp3"), 48 * mb);
        QVERIFY(!kept.isEmpty() && !cancelled.isEmpty());
        m_server->setKeepBodies(false);
        m_server->setReadLimit(256 * 1024);
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        const int before = requestsTo("/api/asr/upload");

        for (const QString &audio : {kept, cancelled}) {
            QVERIFY(m_screens->click("importButton"));
            QTRY_VERIFY(m_screens->isShowing("uploadVoice"));
            QVERIFY(pickFile(QUrl::fromLocalFile(audio)));
            QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio);
            QVERIFY(m_screens->find("confirmUploadButton")->isEnabled());
            QVERIFY(m_screens->click("confirmUploadButton"));
            QTRY_VERIFY(m_screens->isShowing("asrIndex"));
        }
        UploadList *uploads = UploadList::instance();
        const auto sent = [uploads](int row) { return uploads->index(row).data(UploadList::SentRole).toLongLong(); };
        QTRY_VERIFY_WITH_TIMEOUT(uploads->count() == 2 && sent(0) > 0 && sent(1) > 0, 15000);
        QTRY_VERIFY(m_screens->find("uploadLine1"));
        QCOMPARE(m_screens->propertyOf("uploadLineName0", "text").toString(), QString("第一段.mp3"));
        QCOMPARE(m_screens->propertyOf("uploadLineName1", "text").toString(), QString("第二段.mp3"));
        QVERIFY(sent(1) < uploads->index(1).data(UploadList::TotalRole).toLongLong());
        QTRY_COMPARE(m_screens->find("loadingOverlay")->opacity(), 1.0);
        for (int theme = 0; theme < 2; ++theme) {
            m_screens->screenshot("asr-two-uploads");
            ThemeModel::instance()->toggleTheme();
        }

        QVERIFY(m_screens->click("uploadCancel1"));
        QTRY_COMPARE(uploads->count(), 1);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QTRY_COMPARE(m_screens->propertyOf("overlayText", "text").toString(), QString("已取消上传"));
        QCOMPARE(m_screens->propertyOf("uploadLineName0", "text").toString(), QString("第一段.mp3"));
        QVERIFY(!m_screens->find("uploadLine1"));
        m_screens->screenshot("asr-upload-cancelled");

        // The service reads on: the cancelled request ends short where its connection closed;
        // the other arrives whole.
        m_server->setReadLimit(-1);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->abortedRequests().size(), 1, 15000);
        const RecordedRequest cut = m_server->abortedRequests().constFirst();
        QCOMPARE(cut.path(), QString("/api/asr/upload"));
        QVERIFY(cut.header("Content-Length").toLongLong() > 48 * mb);
        QVERIFY(cut.bodyLength < cut.header("Content-Length").toLongLong());
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/api/asr/upload"), before + 1, 15000);
        const RecordedRequest whole = lastRequestTo("/api/asr/upload");
        QVERIFY(whole.header("Content-Length").toLongLong() > 40 * mb);
        QVERIFY(whole.header("Content-Length").toLongLong() < 41 * mb);
        QCOMPARE(whole.bodyLength, whole.header("Content-Length").toLongLong());
        QTRY_COMPARE_WITH_TIMEOUT(uploads->count(), 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(Feedback::instance()->overlay(), Feedback::None, 15000);
        QCOMPARE(alerts.count(), 0);
        m_server->setKeepBodies(true);
    }

    // Reopening shows the last list and filter without loading; signing out empties it.
    void reopeningKeepsTheListUntilSignOut()
    {
        QVERIFY(back());
        const int operations = m_tokenRequests;
        Navigator::instance()->push("/asr");
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(rowNames().size(), 2);
        QCOMPARE(m_screens->propertyOf("searchField", "text").toString(), QString());
        // The screen was created above; a load it started would have asked for the token.
        QCOMPARE(m_tokenRequests, operations);

        Q_EMIT Preferences::instance()->signedOut();
        QTRY_VERIFY(shown("emptyPlaceholder"));
    }

    // After signing out and in again, the first opening of the list loads the new account's
    // tasks; later openings show the list as it is.
    void firstOpeningAfterSignInLoads()
    {
        m_tasks = kTasks;
        AsrDataModel::instance()->setSearchText({});
        AsrDataModel::instance()->research();
        QTRY_COMPARE(rowNames().size(), 3);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        QVERIFY(back());

        QCoro::waitFor(Preferences::instance()->removeAll());
        QCOMPARE(AsrDataModel::instance()->taskList()->count(), 0);
        store(Preferences::kUserName, QStringLiteral("新账户"));
        store(Preferences::kToken, QStringLiteral("new-token"));
        m_tasks = {kTasks.at(0)};

        const int lists = requestsTo("/api/asr/getListData");
        Navigator::instance()->push("/asr");
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(requestsTo("/api/asr/getListData"), lists + 1);
        QTRY_COMPARE(rowNames(), QStringList {"周一会议.mp3"});
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);

        QVERIFY(back());
        const int operations = m_tokenRequests;
        Navigator::instance()->push("/asr");
        QTRY_COMPARE(m_screens->topScreenName(), QString("asrIndex"));
        QTRY_COMPARE(rowNames(), QStringList {"周一会议.mp3"});
        // The screen was created above; a load it started would have asked for the token.
        QCOMPARE(m_tokenRequests, operations);
        QCOMPARE(requestsTo("/api/asr/getListData"), lists + 1);
    }
};

SCREEN_TEST_MAIN(TestAsrScreens)
#include "tst_asrscreens.moc"
