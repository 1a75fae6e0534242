#include "draftdatamodel.h"
#include "imagegridmodel.h"
#include "projectliststate.h"
#include "multipartreader.h"
#include "screenaudit.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpictures.h"
#include "testpreferences.h"
#include "testserver.h"

#include <feedback.h>
#include <loadstate.h>
#include <navigator.h>
#include <platform.h>
#include <preferences.h>
#include <thememodel.h>

#include <QAccessible>
#include <QBuffer>
#include <QClipboard>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QWheelEvent>
#include <QTest>

namespace {

const QByteArray kProjects = R"({"data":[
  {"projectid":"p1","projectname":"2024年度财务收支审计","drafts":[
    {"draftid":"d1","draftname":"货币资金底稿","draftstatus":"编制中","draftnumber":"DG-001","audititem":"现金盘点",
     "auditedunit":"某市财政局","writername":"张三","writedate":"2024-05-01","factstatement":"库存现金与账面一致",
     "draftevidences":[{"name":"盘点表","img":"%PNG%"},{"name":"坏图","img":"not base64!"}]},
    {"draftid":"d2","draftname":"往来款项底稿","factstatement":"另一份陈述"}]},
  {"projectid":"p2","projectname":"空项目","drafts":[]},
  {"projectid":"p3","projectname":"<img src='%SERVER%/project.png'>","drafts":[
    {"draftid":"d3","draftname":"<img src='%SERVER%/paper.png'>","factstatement":""}]}]})";

QByteArray pngBase64()
{
    return pictureBytes({60, 40}, Qt::darkGreen).toBase64();
}

} // namespace

// The evidence-collection screens in the real window, driven like a user.
class TestForensicsScreens : public QObject
{
    Q_OBJECT
    ScreenHarness *m_screens = nullptr;
    TestServer *m_server = nullptr;
    QTemporaryDir m_dir;
    bool m_loginAccepted = true;
    std::optional<ScriptedReply> m_submissionAnswer; // the platform's answer to "/putfiles"; none = accepted
    int m_loginDelayMs = 0;
    int m_loginStatus = 200;
    int m_submitDelayMs = 0;
    int m_submitStatus = 200;
    std::optional<ScriptedReply> m_getlistAnswer; // the platform's answer to "/getlist"; none = the projects

    int requestsTo(const QString &path) const { return m_server->requestsTo(path).size(); }

    // The screen on top once the navigation stack has finished moving (it takes no input meanwhile).
    bool onScreen(const QString &name) const
    {
        return QTest::qWaitFor([&] { return m_screens->isShowing(name); });
    }

    QString currentName() const
    {
        QQuickItem *screen = m_screens->currentScreen();
        return screen ? screen->objectName() : QString();
    }

    // The content of the open alert, after closing it.
    QString takeAlert()
    {
        if (!QTest::qWaitFor([this] { return m_screens->isOpen("alertDialog"); }, 20000))
            return {};
        const QString text = m_screens->find("alertContent")->property("text").toString();
        m_screens->click("alertOk");
        if (!QTest::qWaitFor([this] { return m_screens->findVisibleObject("alertDialog") == nullptr; }, 20000))
            return QStringLiteral("<alert stayed open>");
        return text;
    }

    QString fieldText(const QString &name) const
    {
        QQuickItem *item = m_screens->find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // The back arrow of the screen on top.
    void back()
    {
        const int depth = m_screens->stackDepth();
        QVERIFY(m_screens->click("backButton"));
        QTRY_COMPARE(m_screens->stackDepth(), depth - 1);
        QTRY_VERIFY(!m_screens->findObject("navigationStack")->property("busy").toBool());
    }

    QString imageFile(const QString &name, const QColor &colour)
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        image.save(path);
        return path;
    }

    ImageGridModel *gridModel() const
    {
        return imageFileDialog()->parent()->findChild<ImageGridModel *>("imageGridModel");
    }

    QStringList newImageNames() const
    {
        QStringList names;
        for (const NewImageItem &item : gridModel()->newImages())
            names.append(item.name);
        return names;
    }

    // The file dialog's own parts, as it draws them in the window.
    QObject *fileDialogParts() const
    {
        for (QObject *object : m_screens->window()->findChildren<QObject *>()) {
            if (qstrcmp(object->metaObject()->className(), "QQuickFileDialogImplAttached") == 0) {
                auto *list = object->property("fileDialogListView").value<QQuickItem *>();
                if (list && list->isVisible())
                    return object;
            }
        }
        return nullptr;
    }

    // The file dialog of the image grid on screen (a closed screen's may not be gone yet).
    QObject *imageFileDialog() const
    {
        for (QObject *dialog : m_screens->window()->findChildren<QObject *>("imageFileDialog")) {
            auto *grid = qobject_cast<QQuickItem *>(dialog->parent());
            if (grid && grid->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // A visible item under root of which property "text" is text.
    static QQuickItem *itemWithText(QQuickItem *root, const QString &text)
    {
        if (!root || !root->isVisible())
            return nullptr;
        if (root->property("text").toString() == text)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = itemWithText(child, text))
                return found;
        }
        return nullptr;
    }

    // Picks a file in the image grid's file dialog, as a user does: open it, choose the file
    // in the dialog's list, press its accept button.
    bool pickImage(const QString &path)
    {
        QObject *dialog = imageFileDialog();
        if (!dialog)
            return false;
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        if (!m_screens->click("addImageButton")
            || !QTest::qWaitFor([dialog] { return dialog->property("visible").toBool(); }))
            return false;
        QObject *parts = nullptr;
        if (!QTest::qWaitFor([&] { return (parts = fileDialogParts()) != nullptr; }))
            return false;
        auto *list = parts->property("fileDialogListView").value<QQuickItem *>();
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = itemWithText(list, QFileInfo(path).fileName())) != nullptr; }))
            return false;
        // The dialog has finished opening, so clicks land where its rows are drawn.
        if (!QTest::qWaitFor([this] { return m_screens->isSettled(); }, 20000))
            return false;
        m_screens->click(entry);
        auto *buttons = parts->property("buttonBox").value<QQuickItem *>();
        QQuickItem *accept = itemWithText(buttons, QStringLiteral("打开"));
        if (!accept || !m_screens->click(accept))
            return false;
        return QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); });
    }

    QString textFile(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("会议记录：盘点现金，无异常。\n");
        return file.fileName();
    }

    // The tile of the picked image of that name.
    QQuickItem *newImageTile(const QString &name) const
    {
        const QList<NewImageItem> images = gridModel()->newImages();
        for (int i = 0; i < images.size(); ++i) {
            if (images[i].name == name)
                return m_screens->find(QStringLiteral("imageTile%1").arg(gridModel()->rowCount() - 1 - images.size() + i));
        }
        return nullptr;
    }

    // Opens a picked image at full size from the keyboard; the viewer's picture once decoded.
    QQuickItem *openFullSize(const QString &name)
    {
        QQuickItem *tile = nullptr;
        if (!QTest::qWaitFor([&] { return (tile = newImageTile(name)) != nullptr; }))
            return nullptr;
        QQuickItem *button = tile->findChildren<QQuickItem *>("viewImageButton").value(0);
        if (!button)
            return nullptr;
        button->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(Qt::Key_Return);
        QQuickItem *picture = nullptr;
        if (!QTest::qWaitFor([&] {
                QObject *viewer = m_screens->findVisibleObject("imageViewer");
                picture = m_screens->find("fullSizeImage");
                return viewer && viewer->property("opened").toBool() && picture
                    && !picture->property("sourceSize").toSizeF().isEmpty();
            }, 20000))
            return nullptr;
        return picture;
    }

    void closeFullSize()
    {
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!m_screens->findVisibleObject("imageViewer"));
    }

    void removeNewImagesFrom(int count)
    {
        while (gridModel()->newImageCount() > count)
            gridModel()->removeImage(gridModel()->newImageCount() - 1);
    }

    void closeAlertIfAny()
    {
        if (m_screens->findVisibleObject("alertDialog")) {
            m_screens->click("alertOk");
            QTRY_VERIFY(!m_screens->findVisibleObject("alertDialog"));
        }
    }

    // Switches the theme the window shows, as the drawer's "切换主题" does.
    void toggleTheme()
    {
        QQmlComponent toggler(m_screens->engine());
        toggler.setData("import QtQml\nimport Tallyra.Shell\nQtObject { Component.onCompleted: ThemeModel.toggleTheme() }",
                        QUrl());
        delete toggler.create();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useFreshPreferences(m_dir);

        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        const QByteArray projects
            = QByteArray(kProjects).replace("%PNG%", pngBase64()).replace("%SERVER%", m_server->baseUrl().toUtf8());
        m_server->setHandler([this, projects](const RecordedRequest &request) {
            if (request.path() == "/login") {
                ScriptedReply reply = ScriptedReply::json(m_loginAccepted ? R"({"msg":"login success"})" : R"({"msg":"error"})",
                                                          m_loginStatus);
                reply.delayMs = m_loginDelayMs;
                return reply;
            }
            if (request.path() == "/getlist")
                return m_getlistAnswer ? *m_getlistAnswer : ScriptedReply::json(projects);
            if (request.path() == "/putfiles" && m_submissionAnswer)
                return *m_submissionAnswer;
            if (request.path() == "/putfiles") {
                ScriptedReply reply = ScriptedReply::json(R"({"msg":"ok"})", m_submitStatus);
                reply.delayMs = m_submitDelayMs;
                return reply;
            }
            return ScriptedReply::json(R"({"msg":"ok"})");
        });

        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        // Nothing stored: the splash screen's start-up decision leads to the login screen.
        QTRY_VERIFY_WITH_TIMEOUT(m_screens->isShowing("loginScreen"), 20000);
    }

    void cleanupTestCase()
    {
        delete m_screens;
        m_screens = nullptr;
        QCoro::waitFor(Preferences::instance()->removeValue(Preferences::kDraftPasswd));
        finishPreferences();
    }

    // The settings screen puts the keyboard in the first field still to fill in, or on "确定"
    // when everything is there.
    void keyboardStartsAtTheFirstEmptyField_data()
    {
        QTest::addColumn<QStringList>("stored"); // host, account, password
        QTest::addColumn<QString>("focused");
        QTest::newRow("nothing stored") << QStringList{"", "", ""} << "hostField";
        QTest::newRow("address only") << QStringList{"http://a.example", "", ""} << "userField";
        QTest::newRow("no password") << QStringList{"http://a.example", "u", ""} << "passwordField";
        QTest::newRow("all stored") << QStringList{"http://a.example", "u", "p"} << "confirmButton";
    }

    void keyboardStartsAtTheFirstEmptyField()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, focused);
        const QStringList keys{Preferences::kHost, Preferences::kDraftUser, Preferences::kDraftPasswd};
        for (int i = 0; i < keys.size(); ++i)
            QCoro::waitFor(Preferences::instance()->setStringValue(keys[i], stored[i]));
        Navigator::instance()->push("/forensics");
        QVERIFY(onScreen("forensicsConfig"));
        QTRY_COMPARE(fieldText("passwordField"), stored[2]);
        QTRY_VERIFY(m_screens->find(focused)->hasActiveFocus());
        back();
    }

    void settingsOpenWithStoredValues()
    {
        QCoro::waitFor(Preferences::instance()->setStringValue(Preferences::kHost, "http://stored.example"));
        QCoro::waitFor(Preferences::instance()->setStringValue(Preferences::kDraftUser, "stored-user"));
        QCoro::waitFor(Preferences::instance()->setStringValue(Preferences::kDraftPasswd, "stored-pw"));
        Navigator::instance()->push("/forensics");
        QVERIFY(onScreen("forensicsConfig"));
        QTRY_COMPARE(fieldText("hostField"), QString("http://stored.example"));
        QCOMPARE(fieldText("userField"), QString("stored-user"));
        QCOMPARE(fieldText("passwordField"), QString("stored-pw"));
        QCOMPARE(m_screens->find("passwordField")->property("displayText").toString(), QString(9, QChar(0x2022)));
        QCOMPARE(m_screens->find("forensicsExplanation")->property("color").value<QColor>(), QColor(Qt::black));
        // Run 7 in the theme's red.
        const QString red = ThemeModel::instance()->themeData().redTextColor.name();
        QVERIFY(m_screens->find("forensicsExplanation")->property("text").toString().contains("<font color=\"" + red + "\">（需单独部署）</font>"));
        QCOMPARE(m_screens->find("confirmButton")->parentItem()->parentItem()->width(), 600.0);
    }

    void passwordCannotBeCopied()
    {
        QGuiApplication::clipboard()->setText("before");
        QQuickItem *field = m_screens->find("passwordField");
        field->forceActiveFocus();
        m_screens->pressKey(Qt::Key_A, Qt::ControlModifier);
        m_screens->pressKey(Qt::Key_C, Qt::ControlModifier);
        m_screens->pressKey(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(fieldText("passwordField"), QString("stored-pw"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    }

    // Through the accessibility interface the platform password is "登录密码", as its label
    // reads, a password field, and exposes none of its text.
    void passwordHiddenFromAssistiveTechnology()
    {
        QAccessible::setActive(true);
        QAccessibleInterface *password = QAccessible::queryAccessibleInterface(m_screens->find("passwordField"));
        QVERIFY(password);
        QCOMPARE(password->text(QAccessible::Name), QString("登录密码"));
        QVERIFY(password->state().passwordEdit);
        QCOMPARE(password->text(QAccessible::Value), QString());
        if (QAccessibleTextInterface *text = password->textInterface()) {
            QCOMPARE(text->characterCount(), 0);
            QCOMPARE(text->text(0, 9), QString());
        }
        QAccessibleInterface *account = QAccessible::queryAccessibleInterface(m_screens->find("userField"));
        QCOMPARE(account->text(QAccessible::Value), QString("stored-user"));
    }

    // The explanation is read as words, not as its markup.
    void explanationIsReadAsWords()
    {
        QAccessible::setActive(true);
        QAccessibleInterface *explanation = QAccessible::queryAccessibleInterface(m_screens->find("forensicsExplanation"));
        QVERIFY(explanation);
        QCOMPARE(explanation->text(QAccessible::Name),
                 QString("移动取证 是 内网 应用功能，需要连接到 Quenvar 移动取证模块（需单独部署），"
                         "然后将移动端照片/图片提交到审计信息平台，完成证据提交移动提交功能"));
    }

    void emptyFieldIsRefused()
    {
        QVERIFY(m_screens->setText("userField", ""));
        QVERIFY(m_screens->setText("hostField", "http://changed.example"));
        QVERIFY(m_screens->click("confirmButton"));
        QCOMPARE(takeAlert(), QString("请将信息填写完整"));
        QCOMPARE(stored(Preferences::kHost), QString("http://stored.example"));
        QCOMPARE(m_server->requestCount(), 0);
    }

    void failedCheckKeepsTheValuesStored()
    {
        m_loginAccepted = false;
        QVERIFY(m_screens->setText("hostField", m_server->baseUrl()));
        QVERIFY(m_screens->setText("userField", "审计 员&1"));
        QVERIFY(m_screens->setText("passwordField", "p#w+d"));
        QVERIFY(m_screens->click("confirmButton"));
        QCOMPARE(takeAlert(), QString("登录错误，请确认服务地址及账户信息是否正常"));
        QCOMPARE(currentName(), QString("forensicsConfig"));
        QCOMPARE(requestsTo("/login"), 1);
        QCOMPARE(m_server->requests().last().query("username"), QString("审计 员&1"));
        QCOMPARE(stored(Preferences::kHost), m_server->baseUrl());
        QCOMPARE(stored(Preferences::kDraftUser), QString("审计 员&1"));
        QCOMPARE(stored(Preferences::kDraftPasswd), QString("p#w+d"));

        // Reopening shows what was entered.
        back();
        Navigator::instance()->push("/forensics");
        QVERIFY(onScreen("forensicsConfig"));
        QTRY_COMPARE(fieldText("userField"), QString("审计 员&1"));
        QCOMPARE(fieldText("hostField"), m_server->baseUrl());
    }

    // While an account check is under way "确定" takes no second press, from the pointer or
    // from Enter in the password field, and shows it is busy; it is free again however the
    // check ends.
    void oneAccountCheckAtATime_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("status");
        QTest::newRow("refused") << false << 200;
        QTest::newRow("status 500") << true << 500;
    }

    void oneAccountCheckAtATime()
    {
        QFETCH(bool, accepted);
        QFETCH(int, status);
        m_loginAccepted = accepted;
        m_loginStatus = status;
        m_loginDelayMs = 1000;
        const int before = requestsTo("/login");
        // The values stored by the check before: they are stored again as they are.
        QCOMPARE(fieldText("hostField"), m_server->baseUrl());
        QCOMPARE(fieldText("userField"), QString("审计 员&1"));
        QQuickItem *button = m_screens->find("confirmButton");
        QVERIFY(m_screens->click(button));
        QTRY_VERIFY(!button->isEnabled());
        QVERIFY(m_screens->find("confirmBusy"));
        QVERIFY(m_screens->click(button));
        m_screens->find("passwordField")->forceActiveFocus();
        m_screens->pressKey(Qt::Key_Return);
        QCOMPARE(takeAlert(), QString("登录错误，请确认服务地址及账户信息是否正常"));
        QTRY_VERIFY(button->isEnabled());
        QVERIFY(!m_screens->find("confirmBusy"));
        QCOMPARE(requestsTo("/login"), before + 1);
        m_loginDelayMs = 0;
        m_loginStatus = 200;
    }

    void successfulCheckFetchesAfterASecond()
    {
        m_loginAccepted = true;
        QElapsedTimer sinceConfirm;
        sinceConfirm.start();
        QVERIFY(m_screens->click("confirmButton"));
        QVERIFY(onScreen("projectList"));
        QVERIFY(m_screens->find("projectsLoading"));
        QCOMPARE(requestsTo("/getlist"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/getlist"), 1, 20000);
        // The list screen came after the check, and its timer waited a second from there.
        QVERIFY2(sinceConfirm.elapsed() >= 1000, qPrintable(QString::number(sinceConfirm.elapsed())));
        QTRY_VERIFY(m_screens->find("projectRow1"));
        QVERIFY(!m_screens->find("projectsLoading"));

        // The list opens with the keyboard on its first row.
        QTRY_VERIFY(m_screens->find("projectRow0")->hasActiveFocus());

        // Held projects are shown at once when the list is opened again; nothing is fetched.
        back();
        QCOMPARE(currentName(), QString("forensicsConfig"));
        QVERIFY(m_screens->find("confirmButton")->isEnabled()); // free again after a check that succeeded
        Navigator::instance()->push("/forensiclist");
        QVERIFY(onScreen("projectList"));
        QVERIFY(m_screens->find("projectRow0"));
        // A timer set now falls due after the screen's own first-fetch timer, which has then
        // made its decision; a fetch it started would show the overlay while the stored account
        // is read. Absence can only be watched for a while: a slow machine makes this weaker,
        // never wrong.
        bool decided = false;
        Platform::instance()->setTimeout([&decided] { decided = true; }, ProjectListState::kFirstFetchDelayMs + 100);
        QTRY_VERIFY_WITH_TIMEOUT(decided, 20000);
        QVERIFY(!QTest::qWaitFor([this] { return requestsTo("/getlist") > 1
                                              || Feedback::instance()->overlay() != Feedback::None; }, 500));
        QCOMPARE(requestsTo("/getlist"), 1);

        // The floating button refetches.
        QVERIFY(m_screens->click("refreshButton"));
        QTRY_COMPARE(requestsTo("/getlist"), 2);
    }

    void projectWithoutWorkingPapers()
    {
        QQuickItem *row = m_screens->find("projectRow1");
        QVERIFY(row);
        QCOMPARE(row->property("name").toString(), QString("空项目 [ 0 ]"));
        QVERIFY(m_screens->click(row));
        QCOMPARE(takeAlert(), QString("当前审计项目没有底稿"));
        QCOMPARE(currentName(), QString("projectList"));
    }

    // Names from the platform are shown as they are: a name that holds an image tag neither
    // shows a picture nor makes the program fetch one.
    void remoteNamesAreShownAsText()
    {
        QQuickItem *row = m_screens->find("projectRow2");
        QVERIFY(row);
        QVERIFY(m_screens->click(row));
        QVERIFY(onScreen("draftList"));
        const QString projectName = "<img src='" + m_server->baseUrl() + "/project.png'>";
        QQuickItem *title = m_screens->find("titleLabel");
        QCOMPARE(title->property("text").toString(), projectName);
        QVERIFY(drawsTextLiterally(title));
        QTRY_VERIFY(m_screens->find("draftRow0"));
        QVERIFY(m_screens->click("draftRow0"));
        QVERIFY(onScreen("draftView"));
        title = m_screens->find("titleLabel");
        QCOMPARE(title->property("text").toString(), "<img src='" + m_server->baseUrl() + "/paper.png'>");
        QVERIFY(drawsTextLiterally(title));
        QTest::qWait(300); // time for a fetch, if one were made
        QCOMPARE(requestsTo("/project.png") + requestsTo("/paper.png"), 0);
        back();
        back();
        QCOMPARE(currentName(), QString("projectList"));
    }

    // F5 reloads the project list; the refresh button's tooltip names the key.
    void projectListKeys()
    {
        QCOMPARE(currentName(), QString("projectList"));
        const int before = requestsTo("/getlist");
        m_screens->pressKey(Qt::Key_F5);
        QTRY_COMPARE(requestsTo("/getlist"), before + 1);
        QCOMPARE(m_screens->tipText("refreshButton"), QString("刷新 (F5)"));
        QTRY_VERIFY(m_screens->find("projectRow0"));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    // The project list's empty state says what the last fetch found: "加载中..." only while one
    // is under way, "无数据" when the platform has no projects, "加载失败，按F5重试" when the
    // fetch failed, and F5 tries again.
    void projectListSaysHowItsFetchEnded_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("after");
        ScriptedReply slow = ScriptedReply::json(R"({"data":[]})");
        slow.delayMs = 1500;
        QTest::newRow("no projects") << ScriptedReply::json(R"({"data":[]})") << QString() << QStringLiteral("无数据");
        QTest::newRow("status 500") << ScriptedReply::json("{}", 500) << QString() << QStringLiteral("加载失败，按F5重试");
        QTest::newRow("dropped") << ScriptedReply::drop() << QString() << QStringLiteral("加载失败，按F5重试");
        QTest::newRow("not a project list") << ScriptedReply::json(R"({"data":"x"})") << QString()
                                            << QStringLiteral("加载失败，按F5重试");
        QTest::newRow("under way") << slow << QStringLiteral("加载中...") << QStringLiteral("无数据");
    }

    void projectListSaysHowItsFetchEnded()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(QString, during);
        QFETCH(QString, after);
        QCOMPARE(currentName(), QString("projectList"));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        // An empty list first, so that the empty state shows; then the answer of the row.
        m_getlistAnswer = ScriptedReply::json(R"({"data":[]})");
        int before = requestsTo("/getlist");
        m_screens->pressKey(Qt::Key_F5);
        QTRY_VERIFY(requestsTo("/getlist") > before);
        QTRY_VERIFY(m_screens->find("projectsLoading"));
        QTRY_COMPARE(m_screens->propertyOf("loadingLabelText", "text").toString(), QStringLiteral("无数据"));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);

        m_getlistAnswer = answer;
        before = requestsTo("/getlist");
        m_screens->pressKey(Qt::Key_F5);
        QTRY_VERIFY(requestsTo("/getlist") > before);
        if (!during.isEmpty()) {
            QTRY_COMPARE(DraftDataModel::instance()->projectsLoadState(), LoadState::Loading);
            QCOMPARE(m_screens->propertyOf("loadingLabelText", "text").toString(), during);
            m_screens->screenshot("forensics-projects-loading");
        }
        QTRY_VERIFY_WITH_TIMEOUT(DraftDataModel::instance()->projectsLoadState() != LoadState::Loading, 40000);
        QCOMPARE(m_screens->propertyOf("loadingLabelText", "text").toString(), after);
        QVERIFY(m_screens->find("projectsLoading"));
        for (int theme = 0; theme < 2; ++theme) {
            m_screens->screenshot(QStringLiteral("forensics-projects-")
                                  + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
            toggleTheme();
        }
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        m_getlistAnswer.reset();

        // F5 fetches again; the platform's projects are back.
        before = requestsTo("/getlist");
        m_screens->pressKey(Qt::Key_F5);
        QTRY_VERIFY(requestsTo("/getlist") > before);
        QTRY_VERIFY(m_screens->find("projectRow2"));
        QVERIFY(!m_screens->find("projectsLoading"));
        QCOMPARE(DraftDataModel::instance()->projectsLoadState(), LoadState::Complete);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
    }

    void workingPaperView()
    {
        QVERIFY(m_screens->click("projectRow0"));
        QVERIFY(onScreen("draftList"));
        QTRY_VERIFY(m_screens->find("draftRow1"));
        QVERIFY(m_screens->click("draftRow0"));
        QVERIFY(onScreen("draftView"));
        QCOMPARE(DraftDataModel::instance()->currentDraftItem().draftid, QString("d1"));
        QTRY_COMPARE(fieldText("statementField"), QString("库存现金与账面一致"));
        // The keyboard starts in the statement, the screen's first control.
        QTRY_VERIFY(m_screens->find("statementField")->hasActiveFocus());

        // Stored evidence first (an undecodable one shows the placeholder), then the add tile.
        QTRY_VERIFY(m_screens->find("imageTile2"));
        QCOMPARE(gridModel()->rowCount(), 3);
        const auto thumbs = m_screens->find("imageTile0")->findChildren<QQuickItem *>("evidenceImage");
        QCOMPARE(thumbs.size(), 1);
        QTRY_VERIFY(!thumbs[0]->property("decodedSize").toSize().isEmpty());
        QVERIFY(!thumbs[0]->property("placeholderShown").toBool());
        const auto bad = m_screens->find("imageTile1")->findChildren<QQuickItem *>("evidenceImage");
        QTRY_VERIFY(bad[0]->property("placeholderShown").toBool());
    }

    void addThreeRemoveTheSecond()
    {
        QObject *dialog = imageFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QString("File Picker"));
        QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{"图片 (*.bmp *.gif *.jpeg *.jpg *.png)"});

        QVERIFY(pickImage(imageFile("one.png", Qt::red)));
        QVERIFY(pickImage(imageFile("two.jpg", Qt::green)));
        QVERIFY(pickImage(imageFile("three.bmp", Qt::blue)));
        QCOMPARE(newImageNames(), (QStringList{"one.png", "two.jpg", "three.bmp"}));
        QTRY_VERIFY(m_screens->find("removeImageButton2"));

        QVERIFY(m_screens->click("removeImageButton1"));
        QTRY_COMPARE(newImageNames(), (QStringList{"one.png", "three.bmp"}));
        QCOMPARE(gridModel()->rowCount(), 2 + 2 + 1);
        QTRY_VERIFY(!m_screens->find("removeImageButton2"));
        const auto captions = m_screens->find("imageTile3")->findChildren<QQuickItem *>("imageCaption");
        QCOMPARE(captions[0]->property("text").toString(), QString("three.bmp"));

        // Cancelling the dialog changes nothing.
        QVERIFY(m_screens->click("addImageButton"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(newImageNames(), (QStringList{"one.png", "three.bmp"}));
    }

    void typedStatementSurvivesAnUnrelatedAnnouncement()
    {
        QVERIFY(m_screens->setText("statementField", "盘点时发现短款"));
        // A project-list fetch started earlier finishes while the user types.
        const int fetches = requestsTo("/getlist");
        QSignalSpy announced(DraftDataModel::instance(), &DraftDataModel::projectsChanged);
        QCoro::waitFor(ProjectListState::reloadProjectList(DraftDataModel::instance()));
        QTRY_COMPARE(requestsTo("/getlist"), fetches + 1);
        QTRY_COMPARE(announced.count(), 1);
        QCOMPARE(fieldText("statementField"), QString("盘点时发现短款"));
        // The same working paper chosen again (from the refreshed list) is no reason either.
        DraftDataModel::instance()->setCurrentDraftItem(DraftDataModel::instance()->projects()->at(0).drafts[0]);
        QCOMPARE(fieldText("statementField"), QString("盘点时发现短款"));
    }

    void submitSendsStatementAndImages()
    {
        QVERIFY(m_screens->click("submitButton"));
        QTRY_COMPARE(requestsTo("/putfiles"), 1);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QString("底稿信息已更改，请重新刷新项目列表"));
        const RecordedRequest &request = m_server->requests().last();
        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), request.body);
        QStringList names;
        for (const ReceivedPart &part : parts)
            names.append(QString::fromUtf8(part.dispositionParameter("name")));
        QCOMPARE(names, (QStringList{"username", "password", "draftid", "factstatement", "one.png", "three.bmp"}));
        QCOMPARE(QString::fromUtf8(parts[0].body), QString("审计 员&1"));
        QCOMPARE(parts[2].body, QByteArray("d1"));
        QCOMPARE(QString::fromUtf8(parts[3].body), QString("盘点时发现短款"));
        // Everything stays as it was.
        QCOMPARE(fieldText("statementField"), QString("盘点时发现短款"));
        QCOMPARE(newImageNames(), (QStringList{"one.png", "three.bmp"}));
    }

    // A failed transfer is said; the typed statement and the picked images stay for another try.
    void failedSubmissionIsSaid_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<QString>("alert");
        QTest::newRow("status 500") << ScriptedReply::json("{}", 500) << QStringLiteral("提交失败：服务器返回 500");
        QTest::newRow("dropped") << ScriptedReply::drop() << QStringLiteral("提交结果未知：连接中断，请刷新项目列表确认是否已提交");
    }
    void failedSubmissionIsSaid()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(QString, alert);
        m_submissionAnswer = answer;
        const int before = requestsTo("/putfiles");
        QVERIFY(m_screens->click("submitButton"));
        QTRY_VERIFY(m_screens->findVisibleObject("alertDialog"));
        m_screens->screenshot(QStringLiteral("submission-failed-") + QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(takeAlert(), alert);
        m_submissionAnswer.reset();
        QCOMPARE(requestsTo("/putfiles"), before + 1);
        QVERIFY(Feedback::instance()->overlay() != Feedback::Loading);
        QCOMPARE(currentName(), QString("draftView"));
        QCOMPARE(fieldText("statementField"), QString("盘点时发现短款"));
        QCOMPARE(newImageNames(), (QStringList{"one.png", "three.bmp"}));
    }

    // While a submission is under way "提交" takes no second press and shows it is busy; it
    // is free again however the submission ends.
    void oneSubmissionAtATime_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("status 500") << 500;
    }

    void oneSubmissionAtATime()
    {
        QFETCH(int, status);
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        m_submitStatus = status;
        m_submitDelayMs = 1000;
        const int before = requestsTo("/putfiles");
        QQuickItem *button = m_screens->find("submitButton");
        QVERIFY(m_screens->click(button));
        QTRY_VERIFY(!button->isEnabled());
        QVERIFY(m_screens->find("submitBusy"));
        QVERIFY(m_screens->click(button));
        button->forceActiveFocus();
        m_screens->pressKey(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(!m_screens->find("submitBusy"));
        QCOMPARE(requestsTo("/putfiles"), before + 1);
        closeAlertIfAny();
        m_submitStatus = 200;
        m_submitDelayMs = 0;
        QTRY_COMPARE_WITH_TIMEOUT(Feedback::instance()->overlay(), Feedback::None, 20000);
    }

    // The submission's upload has its line in the overlay, named after the working paper, with
    // the same "取消" as an audio upload: pressed, the submission ends at once with the toast
    // "已取消上传" and no failure alert, and "提交" takes a press again.
    void submissionCanBeCancelled()
    {
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        m_submitDelayMs = 60000;
        const int connections = m_server->openConnections();
        QQuickItem *button = m_screens->find("submitButton");
        QVERIFY(m_screens->click(button));
        QTRY_VERIFY(m_screens->find("uploadCancel0"));
        QCOMPARE(m_screens->propertyOf("uploadLineName0", "text").toString(), QString("货币资金底稿"));
        QVERIFY(!button->isEnabled());
        QVERIFY(m_screens->click("uploadCancel0"));
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QString("已取消上传"));
        QVERIFY(!m_screens->find("uploadLine0"));
        // The connection is closed (the platform's reply, due a minute later, is not waited for).
        QTRY_COMPARE(m_server->openConnections(), connections);
        QVERIFY(!m_screens->findVisibleObject("alertDialog"));
        m_submitDelayMs = 0;
        QTRY_COMPARE_WITH_TIMEOUT(Feedback::instance()->overlay(), Feedback::None, 20000);
        QVERIFY(!m_screens->findVisibleObject("alertDialog"));
    }

    void submitWithAVanishedFileFailsSilently()
    {
        QVERIFY(QFile::remove(m_dir.filePath("three.bmp")));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None); // the toast has gone
        const int before = requestsTo("/putfiles");
        QQuickItem *button = m_screens->find("submitButton");
        QVERIFY(m_screens->click(button));
        // The click holds the button until the submission ends (which may be at once, when
        // nothing had to wait): enabled again, it has ended.
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(requestsTo("/putfiles"), before);
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);
        QVERIFY(!m_screens->findVisibleObject("alertDialog"));
        QCOMPARE(fieldText("statementField"), QString("盘点时发现短款"));
    }

    // Removing a picked image from the keyboard leaves the keyboard on the next picked image's
    // remove mark, and on the add tile after the last one.
    void removingFromTheKeyboardMovesOn()
    {
        QCOMPARE(newImageNames(), (QStringList{"one.png", "three.bmp"}));
        m_screens->find("removeImageButton0")->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(Qt::Key_Space);
        QTRY_COMPARE(newImageNames(), QStringList{"three.bmp"});
        QTRY_VERIFY(m_screens->find("removeImageButton0") && m_screens->find("removeImageButton0")->hasActiveFocus());
        m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE(newImageNames(), QStringList());
        QTRY_VERIFY(m_screens->find("addImageButton")->hasActiveFocus());
    }

    // A stored picture (Base64) and a new one (a file) open at full size over the screen,
    // fitted to the window, also an 8 x 6 picture; Ctrl+plus / Ctrl+minus and the wheel zoom,
    // Ctrl+0 fits again; Escape closes and the keyboard goes back to the picture.
    void evidenceOpensAtFullSize_data()
    {
        QTest::addColumn<QString>("source"); // "stored" or a new picture's size
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("stored") << "stored" << QSize(60, 40);
        QTest::newRow("new file") << "file" << QSize(320, 240);
        QTest::newRow("a dot of 8 x 6") << "file" << QSize(8, 6);
    }

    void evidenceOpensAtFullSize()
    {
        QFETCH(QString, source);
        QFETCH(QSize, pixels);
        QVERIFY(onScreen("draftView"));
        QQuickItem *tile = m_screens->find("imageTile0");
        QString name = QStringLiteral("盘点表");
        if (source == QLatin1String("file")) {
            name = QStringLiteral("现场照片%1x%2.png").arg(pixels.width()).arg(pixels.height());
            QImage image(pixels, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            const QString path = m_dir.filePath(name);
            QVERIFY(image.save(path));
            gridModel()->addImage(QUrl::fromLocalFile(path));
            QTRY_VERIFY(tile = m_screens->find(QStringLiteral("imageTile%1").arg(gridModel()->rowCount() - 2)));
        }
        QQuickItem *button = tile->findChildren<QQuickItem *>("viewImageButton").value(0);
        QVERIFY(button);
        // The whole name for the pointer and for screen readers.
        QAccessible::setActive(true);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(button);
        QVERIFY(reading);
        QCOMPARE(reading->text(QAccessible::Name), name);
        QCOMPARE(reading->role(), QAccessible::Button);

        button->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(source == QLatin1String("stored") ? Qt::Key_Return : Qt::Key_Enter);
        QTRY_VERIFY(m_screens->findVisibleObject("imageViewer") && m_screens->findVisibleObject("imageViewer")->property("opened").toBool());
        QQuickItem *picture = m_screens->find("fullSizeImage");
        QQuickItem *view = m_screens->find("imageViewerView");
        QVERIFY(picture && view);
        QTRY_COMPARE(picture->property("sourceSize").toSizeF(), QSizeF(pixels));
        QVERIFY(!picture->property("placeholderShown").toBool());
        QCOMPARE(m_screens->propertyOf("imageViewerName", "text").toString(), name);
        // Fitted: as large as the view allows one way, within it the other.
        const auto fitted = [&] {
            return (qAbs(picture->width() - view->width()) < 1 && picture->height() <= view->height() + 1)
                || (qAbs(picture->height() - view->height()) < 1 && picture->width() <= view->width() + 1);
        };
        QTRY_VERIFY(fitted());
        QCOMPARE(picture->width() / picture->height(), qreal(pixels.width()) / pixels.height());
        const qreal fitWidth = picture->width();
        // In both themes (the viewer itself is dark in both, as picture viewers are).
        for (int theme = 0; theme < 2; ++theme) {
            m_screens->screenshot(QStringLiteral("evidence-viewer-") + source + QString::number(pixels.width()));
            toggleTheme();
        }

        struct Step {
            int key;
            qreal factor;
        };
        for (const Step &step : {Step {Qt::Key_Plus, 1.25}, Step {Qt::Key_Equal, 1.5625}, Step {Qt::Key_Minus, 1.25},
                                 Step {Qt::Key_0, 1.0}, Step {Qt::Key_Minus, 0.8}, Step {Qt::Key_0, 1.0}}) {
            m_screens->pressKey(step.key, Qt::ControlModifier);
            QTRY_COMPARE(picture->width(), fitWidth * step.factor);
        }
        // The wheel turned away zooms in, towards the user out.
        const QPoint middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
        for (const auto &[delta, factor] : {std::pair {120, 1.25}, std::pair {-120, 1.0}}) {
            QWheelEvent wheel(middle, m_screens->window()->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(m_screens->window(), &wheel);
            QTRY_COMPARE(picture->width(), fitWidth * factor);
        }
        // Fitted, the scale is that of the picture's own pixels, not of the fit.
        const QString percent = QString::number(qRound(fitWidth * m_screens->window()->effectiveDevicePixelRatio()
                                                       / pixels.width() * 100)) + u'%';
        QCOMPARE(m_screens->propertyOf("imageZoomText", "text").toString(), percent);

        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!m_screens->findVisibleObject("imageViewer"));
        QVERIFY(onScreen("draftView")); // Escape closed the viewer, not the screen
        QTRY_VERIFY(button->hasActiveFocus());
    }

    // The viewer's zoom reads the scale of the picture's own pixels on the screen: fitted to
    // the window and after zoom steps, also for a photo decoded at a fraction of its size.
    void zoomTextIsTheRealScale_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("window"); // the viewer's picture area is 48 pixels less high
        QTest::addColumn<QString>("steps"); // Ctrl+ plus, minus or 0, in turn
        QTest::addColumn<QString>("text");
        // The window is at least 360 x 480.
        QTest::newRow("8 x 6, fitted") << QSize(8, 6) << QSize(400, 648) << "" << "5000%";
        QTest::newRow("8 x 6, two steps out") << QSize(8, 6) << QSize(400, 648) << "--" << "3200%";
        QTest::newRow("8 x 6, one step in") << QSize(8, 6) << QSize(360, 480) << "+" << "5625%";
        QTest::newRow("64 x 48, fitted") << QSize(64, 48) << QSize(800, 648) << "" << "1250%";
        QTest::newRow("64 x 48, one step in") << QSize(64, 48) << QSize(800, 648) << "+" << "1563%";
        QTest::newRow("320 x 240, in and fitted again") << QSize(320, 240) << QSize(800, 648) << "++0" << "250%";
        QTest::newRow("640 x 480, smaller than itself") << QSize(640, 480) << QSize(400, 648) << "" << "63%";
        QTest::newRow("6000 x 4000 photo, fitted") << QSize(6000, 4000) << QSize(800, 648) << "" << "13%";
        QTest::newRow("6000 x 4000 photo, one step in") << QSize(6000, 4000) << QSize(800, 648) << "+" << "17%";
    }

    void zoomTextIsTheRealScale()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSize, window);
        QFETCH(QString, steps);
        QFETCH(QString, text);
        QVERIFY(onScreen("draftView"));
        const int before = gridModel()->newImageCount();
        const QString name = QStringLiteral("缩放%1x%2.jpg").arg(pixels.width()).arg(pixels.height());
        QImage image(pixels, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(m_dir.filePath(name), "JPEG"));
        QVERIFY(gridModel()->addImage(QUrl::fromLocalFile(m_dir.filePath(name))));
        const QSize oldSize = m_screens->window()->size();
        m_screens->window()->resize(window);
        QTRY_COMPARE(m_screens->window()->size(), window);

        QQuickItem *picture = openFullSize(name);
        QVERIFY(picture);
        QTRY_COMPARE(m_screens->find("imageViewerView")->size(), QSizeF(window.width(), window.height() - 48));
        for (const QChar step : steps)
            m_screens->pressKey(step == u'+' ? Qt::Key_Plus : step == u'-' ? Qt::Key_Minus : Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(m_screens->propertyOf("imageZoomText", "text").toString(), text);
        QAccessible::setActive(true);
        QCOMPARE(QAccessible::queryAccessibleInterface(m_screens->find("imageZoomText"))->text(QAccessible::Name),
                 QStringLiteral("缩放 ") + text);
        QCOMPARE(picture->property("pictureSize").toSize(), pixels);

        closeFullSize();
        m_screens->window()->resize(oldSize);
        QTRY_COMPARE(m_screens->window()->size(), oldSize);
        removeNewImagesFrom(before);
    }

    // A file whose bytes are not a picture is refused whatever its name, from the file dialog as
    // from a drop, and is not sent.
    void onlyPicturesAreTaken()
    {
        QVERIFY(onScreen("draftView"));
        const QStringList before = newImageNames();
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        const QString renamed = textFile("photo.jpg"); // notes.txt, renamed
        QVERIFY(!renamed.isEmpty());

        QVERIFY(pickImage(renamed));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QStringLiteral("只能添加图片文件"));
        m_screens->screenshot("forensics-not-a-picture");
        QCOMPARE(newImageNames(), before);
        Feedback::instance()->dismissLoading();

        QVERIFY(m_screens->dropFiles(m_screens->currentScreen(), {QUrl::fromLocalFile(renamed)}));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QStringLiteral("只能添加图片文件"));
        QCOMPARE(newImageNames(), before);
        Feedback::instance()->dismissLoading();

        // Picked as a picture, then replaced by text before the submission: nothing is sent.
        const QString swapped = imageFile("换过的.png", Qt::red);
        QVERIFY(pickImage(swapped));
        QCOMPARE(newImageNames(), before + QStringList("换过的.png"));
        // Windows removes no file that is open: the thumbnail may still be reading it.
        QTRY_VERIFY(QFile::remove(swapped) || !QFile::exists(swapped));
        QVERIFY(QFile::copy(renamed, swapped));
        const int submissions = requestsTo("/putfiles");
        QVERIFY(m_screens->click("submitButton"));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QStringLiteral("只能添加图片文件"));
        QTRY_VERIFY(m_screens->find("submitButton")->isEnabled());
        QCOMPARE(requestsTo("/putfiles"), submissions);
        Feedback::instance()->dismissLoading();
        removeNewImagesFrom(before.size());
    }

    // A 24-megapixel phone photo shows as a thumbnail and at full size, decoded no larger than
    // the screen; a PNG too large to decode within the bound shows why, and both are sent.
    void largePicturesAreShownOrSaidAndSent()
    {
        QVERIFY(onScreen("draftView"));
        const QStringList before = newImageNames();
        QImage photo(6000, 4000, QImage::Format_RGB888);
        photo.fill(Qt::darkGreen);
        QPainter(&photo).fillRect(0, 0, 3000, 4000, Qt::yellow);
        // A folder of their own keeps both in view in the file dialog.
        QVERIFY(QDir(m_dir.path()).mkpath("large"));
        const QString photoPath = m_dir.filePath("large/手机照片.jpg");
        QVERIFY(photo.save(photoPath, "JPEG"));
        photo = QImage();
        // 5000 x 5000 pixels of four bytes each would take 95 MiB; the file holds a few KB.
        QImage huge(5000, 5000, QImage::Format_Mono);
        huge.fill(0);
        const QString hugePath = m_dir.filePath("large/过大的图.png");
        QVERIFY(huge.save(hugePath, "PNG"));

        QVERIFY(pickImage(photoPath));
        QVERIFY(pickImage(hugePath));
        QCOMPARE(newImageNames(), (before + QStringList {"手机照片.jpg", "过大的图.png"}));

        QQuickItem *photoTile = newImageTile("手机照片.jpg");
        QQuickItem *hugeTile = newImageTile("过大的图.png");
        QVERIFY(photoTile && hugeTile);
        QQuickItem *photoThumb = photoTile->findChildren<QQuickItem *>("newImage").value(0);
        QQuickItem *hugeThumb = hugeTile->findChildren<QQuickItem *>("newImage").value(0);
        const qreal ratio = m_screens->window()->effectiveDevicePixelRatio();
        QTRY_VERIFY_WITH_TIMEOUT(!photoThumb->property("decodedSize").toSize().isEmpty(), 20000);
        QVERIFY(!photoThumb->property("placeholderShown").toBool());
        QCOMPARE(photoThumb->property("decodedSize").toSize(), QSize(6000, 4000).scaled((QSizeF(100, 100) * ratio).toSize(), Qt::KeepAspectRatio));
        QTRY_VERIFY_WITH_TIMEOUT(hugeThumb->property("placeholderShown").toBool(), 20000);
        QCOMPARE(hugeThumb->property("placeholderReason").toString(), QStringLiteral("图片过大，无法预览"));
        QQuickItem *reason = hugeTile->findChildren<QQuickItem *>("placeholderReasonText").value(0);
        QVERIFY(reason && reason->isVisible());
        QCOMPARE(reason->property("text").toString(), QStringLiteral("图片过大，无法预览"));
        QVERIFY(!photoTile->findChildren<QQuickItem *>("placeholderReasonText").value(0)->isVisible());
        // The grid in view for the screenshots.
        QQuickItem *body = m_screens->find("imageListView");
        while (body && !body->inherits("QQuickFlickable"))
            body = body->parentItem();
        QVERIFY(body);
        body->setProperty("contentY", qMax(0.0, body->property("contentHeight").toReal() - body->height()));
        for (int theme = 0; theme < 2; ++theme) {
            m_screens->screenshot("forensics-large-pictures");
            toggleTheme();
        }

        // At full size: the photo decoded to the screen, the PNG with the reason.
        QQuickItem *picture = openFullSize("手机照片.jpg");
        QVERIFY(picture);
        QVERIFY(!picture->property("placeholderShown").toBool());
        QCOMPARE(picture->property("pictureSize").toSize(), QSize(6000, 4000));
        const QSize screen = (QSizeF(m_screens->window()->screen()->size()) * ratio).toSize();
        const QSize decoded = picture->property("sourceSize").toSizeF().toSize();
        QVERIFY2(decoded.width() <= screen.width() && decoded.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(decoded.width()).arg(decoded.height())));
        QCOMPARE(decoded, QSize(6000, 4000).scaled(screen.boundedTo(QSize(4096, 4096)), Qt::KeepAspectRatio));
        m_screens->screenshot("evidence-viewer-photo");
        closeFullSize();
        picture = openFullSize("过大的图.png");
        QVERIFY(picture);
        QVERIFY(picture->property("placeholderShown").toBool());
        QTRY_VERIFY(m_screens->find("fullSizeReason"));
        QCOMPARE(m_screens->propertyOf("fullSizeReason", "text").toString(), QStringLiteral("图片过大，无法预览"));
        m_screens->screenshot("evidence-viewer-too-large");
        closeFullSize();

        // Both are submitted.
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::None);
        const int submissions = requestsTo("/putfiles");
        QVERIFY(m_screens->click("submitButton"));
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/putfiles"), submissions + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Feedback::instance()->overlay(), Feedback::Toast, 20000);
        const RecordedRequest &request = m_server->requests().last();
        const QList<ReceivedPart> parts = readMultipart(request.header("Content-Type"), request.body);
        QStringList names;
        for (const ReceivedPart &part : parts)
            names.append(QString::fromUtf8(part.dispositionParameter("name")));
        QVERIFY2(names.contains("手机照片.jpg") && names.contains("过大的图.png"), qPrintable(names.join(',')));
        QFile hugeFile(hugePath);
        QVERIFY(hugeFile.open(QIODevice::ReadOnly));
        QCOMPARE(parts[names.indexOf("过大的图.png")].body, hugeFile.readAll());
        Feedback::instance()->dismissLoading();
        removeNewImagesFrom(before.size());
    }

    // A caption too long for its box is cut where a character ends, with an ellipsis: never
    // inside a surrogate pair or an emoji sequence, never between a letter and its marks.
    void captionsEndAtACharacterBoundary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("fits") << QStringLiteral("a.png");
        QTest::newRow("Chinese") << QStringLiteral("审计现场照片第一张第二张.png");
        QTest::newRow("surrogate pairs") << QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀.png");
        QTest::newRow("letters with combining marks") << QString(QStringLiteral("e\u0301\u0323")).repeated(20) + ".png";
        QTest::newRow("emoji sequences") << QStringLiteral("👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧.png");
        QTest::newRow("flags") << QStringLiteral("🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳.png");
        QTest::newRow("same start, different ends") << QStringLiteral("盘点表_2024年度_第一季度_附件_甲.png");
    }

    void captionsEndAtACharacterBoundary()
    {
        QFETCH(QString, name);
        QVERIFY(onScreen("draftView"));
        const QString path = imageFile("caption.png", Qt::gray);
        gridModel()->addImage(NewImageItem {name, path});
        QQuickItem *tile = nullptr;
        QTRY_VERIFY(tile = m_screens->find(QStringLiteral("imageTile%1").arg(gridModel()->rowCount() - 2)));
        QQuickItem *caption = tile->findChildren<QQuickItem *>("imageCaption").value(0);
        QVERIFY(caption);
        const QString shown = caption->property("text").toString();
        if (shown != name) {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            const QString kept = shown.chopped(1);
            QVERIFY2(name.startsWith(kept), qPrintable(shown));
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
            characters.setPosition(kept.size());
            QVERIFY2(characters.isAtBoundary(), qPrintable(shown));
            QVERIFY(!kept.isEmpty());
        }
        // Within its box.
        QFontMetricsF metrics(caption->property("font").value<QFont>());
        QVERIFY2(metrics.horizontalAdvance(shown) <= caption->width() + 0.5, qPrintable(shown));
        // The whole name for screen readers.
        QAccessible::setActive(true);
        QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name), name);
        gridModel()->removeImage(gridModel()->newImageCount() - 1);
    }

    // Pictures dragged onto the working paper: the screen shows it takes them while they are
    // over it; on the drop, pictures (by the file dialog's filter) become new evidence and
    // other files are refused with a toast.
    void droppedPicturesBecomeEvidence()
    {
        QVERIFY(onScreen("draftView"));
        const QStringList before = newImageNames();
        const QString photo = imageFile("拖入的照片.JPG", Qt::yellow);
        const QString second = imageFile("第二张.png", Qt::cyan);
        QFile text(m_dir.filePath("说明.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("x");
        text.close();
        QQuickItem *screen = m_screens->currentScreen();

        QVERIFY(!m_screens->find("dropHint"));
        QVERIFY(m_screens->dragFilesOver(screen, {QUrl::fromLocalFile(photo)}));
        QTRY_VERIFY(m_screens->find("dropHint"));
        m_screens->screenshot("forensics-drop-hint");
        m_screens->leaveDrag();
        QTRY_VERIFY(!m_screens->find("dropHint"));
        QCOMPARE(newImageNames(), before);

        QVERIFY(m_screens->dropFiles(screen, {QUrl::fromLocalFile(photo), QUrl::fromLocalFile(second)}));
        QTRY_COMPARE(newImageNames(), (before + QStringList {"拖入的照片.JPG", "第二张.png"}));
        QTRY_VERIFY(!m_screens->find("dropHint"));
        QCOMPARE(Feedback::instance()->overlay(), Feedback::None);

        QVERIFY(m_screens->dropFiles(screen, {QUrl::fromLocalFile(text.fileName())}));
        QTRY_COMPARE(Feedback::instance()->overlay(), Feedback::Toast);
        QCOMPARE(Feedback::instance()->overlayText(), QStringLiteral("只能添加图片文件"));
        QCOMPARE(newImageNames().size(), before.size() + 2);
        Feedback::instance()->dismissLoading();
        while (gridModel()->newImageCount() > before.size())
            gridModel()->removeImage(gridModel()->newImageCount() - 1);
    }

    // A file refused while a submission's overlay is up leaves the overlay: the refusal shows
    // under it.
    void refusedDropLeavesTheOverlay()
    {
        QVERIFY(onScreen("draftView"));
        const QStringList before = newImageNames();
        QFile text(m_dir.filePath("清单.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("x");
        text.close();
        Feedback::instance()->showLoading(Feedback::kSubmitStatus);
        QTRY_VERIFY(m_screens->find("overlayIndicator"));
        QVERIFY(m_screens->dropFiles(m_screens->currentScreen(), {QUrl::fromLocalFile(text.fileName())}));
        QTRY_VERIFY(m_screens->find("overlayNote"));
        QTRY_COMPARE(m_screens->propertyOf("overlayNote", "opacity").toReal(), 1.0);
        QCOMPARE(m_screens->propertyOf("overlayNoteText", "text").toString(), QString("只能添加图片文件"));
        QCOMPARE(Feedback::instance()->overlay(), Feedback::Loading);
        QCOMPARE(Feedback::instance()->overlayText(), Feedback::kSubmitStatus);
        QVERIFY(m_screens->find("overlayIndicator"));
        m_screens->screenshot(QStringLiteral("forensics-drop-refused-under-overlay"));
        QCOMPARE(newImageNames(), before);
        Feedback::instance()->dismissLoading();
        QTRY_VERIFY_WITH_TIMEOUT(!m_screens->find("overlayNote"), 10000);
        QTRY_VERIFY(!m_screens->find("loadingOverlay"));
    }

    void anotherWorkingPaperRefillsTheStatement()
    {
        DraftDataModel::instance()->setCurrentDraftItem(DraftDataModel::instance()->projects()->at(0).drafts[1]);
        QTRY_COMPARE(fieldText("statementField"), QString("另一份陈述"));
        QCOMPARE(m_screens->find("titleLabel")->property("text").toString(), QString("往来款项底稿"));
    }

    void screenshotsInBothThemes()
    {
        if (qEnvironmentVariableIsEmpty("TALLYRA_SHOT_DIR"))
            QSKIP("Set TALLYRA_SHOT_DIR to keep screenshots");
        for (int theme = 0; theme < 2; ++theme) {
            // Top of the stack down: working paper, working papers, projects, settings.
            m_screens->screenshot("forensics-draftview");
            back();
            m_screens->screenshot("forensics-draftlist");
            back();
            m_screens->screenshot("forensics-projectlist");
            back();
            m_screens->screenshot("forensics-config");
            toggleTheme();
            if (theme == 0) {
                QCOMPARE(m_screens->find("forensicsExplanation")->property("color").value<QColor>(), QColor(Qt::white));
                Navigator::instance()->push("/forensiclist");
                QTRY_VERIFY(m_screens->find("projectRow0"));
                QTRY_VERIFY(m_screens->isSettled());
                QVERIFY(m_screens->click("projectRow0"));
                QTRY_VERIFY(m_screens->find("draftRow0"));
                QTRY_VERIFY(m_screens->isSettled());
                QVERIFY(m_screens->click("draftRow0"));
                QVERIFY(onScreen("draftView"));
                QVERIFY(pickImage(imageFile("four.png", Qt::magenta)));
            }
        }
    }
};

SCREEN_TEST_MAIN(TestForensicsScreens)
#include "tst_forensicsscreens.moc"
