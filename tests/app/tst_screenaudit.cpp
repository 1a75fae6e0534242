/*
 * Drives the real screens against FakeServices and hands the window to auditScreen() at each state
 * worth checking. A test calls start() for a fresh window, moves on by clicks, keys or the
 * Navigator, waits until the screen has come to rest, and then uses AUDIT, which ends the test at
 * the first state with problems. The server and the theme outlive a single test, so init() sets
 * the theme and cleanup() undoes what a test left in the shared objects. One further test feeds
 * small windows to the audit itself, to show that it finds faults and spares sound content.
 */
#include "fakeservices.h"
#include "screenaudit.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpreferences.h"
#include "urlcatcher.h"

#include <accesstoken.h>
#include <feedback.h>
#include <uploadlist.h>
#include <navigator.h>
#include <thememodel.h>

#include <accessibletext.h>

#include <QAccessible>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Fails the test with the audit's problems on screen now (a screenshot is kept when asked for).
#define AUDIT(what)                                                                                                   \
    do {                                                                                                              \
        const QString problems = problemsOf(what);                                                                    \
        QVERIFY2(problems.isEmpty(), qPrintable(problems));                                                           \
    } while (false)

// Every screen, dialog and overlay of the program, in both themes, through the screen audit:
// what takes focus or presses is named, passwords stay hidden, texts are readable.
class TestScreenAudit : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // One server for the whole run; a test that sets slowPath relies on cleanup() to clear it.
    FakeServices m_services;
    // Made by start() and deleted by cleanup(), so it is null in a test that never calls start().
    // The helpers below use it without a check.
    ScreenHarness *m_screens = nullptr;
    UrlCatcher *m_browser = nullptr;

    QQuickItem *find(const QString &name) const { return m_screens->find(name); }

    // Polls while events are processed and gives up after Qt's default of five seconds with false,
    // so the caller has to verify the result.
    bool showing(const QString &screen) const
    {
        return QTest::qWaitFor([&] { return m_screens->isShowing(screen); });
    }

    // A fresh window over a fresh store; signed in, it opens on the home screen.
    bool start(bool signedIn)
    {
        // The store is emptied and filled before the window loads, because what it holds decides
        // which screen opens first. The token is the one FakeServices hands out, and its start
        // time is now.
        useFreshPreferences(m_dir);
        if (signedIn) {
            store(Preferences::kUserName, "审计一部");
            store(Preferences::kToken, "tok-demo");
            store(Preferences::kPassword, FakeServices::kPassword);
            store(Preferences::kLoginName, FakeServices::kName);
            storeInt(Preferences::kTokenBegin, wallClockMilliseconds());
        }
        m_screens = new ScreenHarness(this);
        return m_screens->load() && showing(signedIn ? "homePage" : "loginScreen");
    }

    // The loading overlay has faded out (it dims what is under it while it fades).
    bool overlayShown() const
    {
        // True only once the overlay exists and is fully opaque. This is a single look without
        // waiting, so callers repeat it with QTRY_VERIFY.
        const QQuickItem *overlay = find("loadingOverlay");
        return overlay && overlay->opacity() == 1.0;
    }

    bool overlayGone() const
    {
        // Both halves are needed: the state can already be None while the item is still there,
        // fading out and tinting the colours the audit would measure.
        return QTest::qWaitFor([this] { return Feedback::instance()->overlay() == Feedback::None && !find("loadingOverlay"); });
    }

    // Goes straight to a route, without the tile or drawer entry a user would take; those ways in
    // are walked in the keyboard test.
    bool push(const QString &route, const QString &screen)
    {
        Navigator::instance()->push(route);
        return showing(screen);
    }

    bool back(const QString &screen)
    {
        return m_screens->click("backButton") && showing(screen);
    }

    // "opened" turns true only when the opening transition has ended, while the dialog is visible
    // from its start. Waiting for it keeps half-faded colours out of the audit.
    bool dialogOpen(const QString &name) const
    {
        return QTest::qWaitFor([&] {
            QObject *dialog = m_screens->findVisibleObject(name);
            return dialog && dialog->property("opened").toBool();
        });
    }

    // A dialog that was never shown counts as closed too, so this proves something only after
    // dialogOpen().
    bool dialogClosed(const QString &name) const
    {
        return QTest::qWaitFor([&] { return !m_screens->findVisibleObject(name); });
    }

    // The problems on screen now; the window is kept as <what>-<theme>.png when screenshots are asked for.
    QString problemsOf(const QString &what) const
    {
        // The screenshot comes before the audit, so a failing screen has its picture as well.
        // Without problems the result is an empty string, which AUDIT takes as a pass; otherwise
        // it is the state's name followed by one indented line for each problem.
        m_screens->screenshot(QStringLiteral("audit-") + what);
        const QStringList problems = auditScreen(m_screens->window());
        return problems.isEmpty() ? QString() : what + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "));
    }

    // Writes a plain 120 by 90 picture into the test directory and returns its path. QImage picks
    // the format from the suffix, so the name needs one; a file of that name is overwritten.
    QString imageFile(const QString &name)
    {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        const QString path = m_dir.filePath(name);
        image.save(path);
        return path;
    }

private Q_SLOTS:
    // Data of initTestCase is global in Qt Test: each test function runs once for "light" and once
    // for "dark", and a function with rows of its own runs all of them in both.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Runs once, ahead of all windows. The server has to listen before settings() is called, since
    // the addresses are built from its base URL at that moment.
    void initTestCase()
    {
        installAccessibleText();
        QVERIFY(m_dir.isValid());
        QVERIFY(m_services.listen());
        Deployment::setSettings(m_services.settings());
        m_browser = new UrlCatcher(this);
    }

    void init()
    {
        // The theme model is shared by the whole process and can only be toggled, so it is toggled
        // just when it differs. With "light" showing and dark true, false != true holds and the
        // theme changes; on a second dark run nothing happens.
        QFETCH_GLOBAL(bool, dark);
        if ((ThemeModel::instance()->themeName() == QLatin1String("dark")) != dark)
            ThemeModel::instance()->toggleTheme();
    }

    void cleanup()
    {
        // Qt Test calls this after a failed test too, so it cannot rely on how far the test got:
        // m_screens may be null, which delete accepts. Feedback belongs to the process, and a
        // loading overlay left on would cover the next test's window.
        m_services.slowPath.clear();
        finishPreferences();
        delete m_screens;
        m_screens = nullptr;
        Feedback::instance()->dismissLoading();
    }

    // The audit itself: each kind of fault in a small window is found, and what is sound is not
    // reported.
    void auditFindsEachFault_data()
    {
        // The content is QML placed inside a 320 by 240 window; the problem is a piece of text
        // that the audit's report must contain.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem"); // "" for a window without faults
        // The content item is replaced by a bare Item, so the button has no text from which a name
        // could come.
        QTest::newRow("button without a name")
            << QByteArray("ToolButton { contentItem: Item { implicitWidth: 24; implicitHeight: 24 } }") << "has no accessible name";
        QTest::newRow("focus stop unknown to assistive technology")
            << QByteArray("Item { width: 20; height: 20; activeFocusOnTab: true }") << "not exposed to assistive technology";
        QTest::newRow("dialog without a name") << QByteArray("Dialog { visible: true; Label { text: \"内容\" } }")
                                               << "dialog without a name";
        QTest::newRow("screen without a name") << QByteArray("Page { width: 200; height: 100 }") << "screen without a name";
        // By the WCAG formula #bbbbbb on the window's #fafafa gives about 1.8:1, well under the
        // limit.
        QTest::newRow("faint text") << QByteArray("Label { text: \"浅色文字\"; color: \"#bbbbbb\" }") << "needs 4.5:1";
        // The label's own colour is black and passes; only the run in #ff8080, at about 2.3:1,
        // fails. The audit must therefore judge the colours inside the markup, not just the
        // label's.
        QTest::newRow("faint run of markup")
            << QByteArray("Label { text: \"正常<font color=\\\"#ff8080\\\">红色</font>\"; color: \"black\" }") << "needs 4.5:1";
        // White on #2196F3 is about 3.1:1. At 15 pixels that is too little; the next row has the
        // same colours at 20 pixels and must pass, so the two rows hold the border between small
        // and large text in between.
        QTest::newRow("small text on blue") << QByteArray("Rectangle { color: \"#2196F3\"; width: 200; height: 50; "
                                                          "Label { text: \"标题\"; font.pixelSize: 15; color: \"white\" } }")
                                            << "needs 4.5:1";
        QTest::newRow("large text on blue reads") << QByteArray("Rectangle { color: \"#2196F3\"; width: 200; height: 50; "
                                                                "Label { text: \"标题\"; font.pixelSize: 20; color: \"white\" } }")
                                                  << "";
        // The rectangle comes later and so is painted over the label. At #eeeeee the text would be
        // reported if the audit judged it without looking at what covers it.
        QTest::newRow("hidden text is not judged")
            << QByteArray("Label { text: \"被遮住\"; color: \"#eeeeee\" } Rectangle { width: 300; height: 200; color: \"white\" }") << "";
        QTest::newRow("named controls, readable text")
            << QByteArray("Column { Button { text: \"确定\" } Label { text: \"说明\"; color: \"black\" } }") << "";
        // A sound field: its characters are masked and it has a name, so the filled-in text must
        // not lead to a report.
        QTest::newRow("password field") << QByteArray("TextField { echoMode: TextInput.Password; text: \"secret\"; "
                                                      "property string accessibleName: \"密码\"; Accessible.name: accessibleName }")
                                        << "";
        QTest::newRow("focusable scroll bar without a name")
            << QByteArray("ListView { width: 100; height: 100; model: 30; delegate: Label { text: \"行\" } "
                          "ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn } }")
            << "ScrollBar in 'ApplicationWindow' has no accessible name";
        // A plain BusyIndicator turns for the eye only. The row after it uses ButtonBusyIndicator
        // from Tallyra.Shell in the same button, and that must satisfy the audit.
        QTest::newRow("busy button that does not say so")
            << QByteArray("Button { text: \"提交\"; enabled: false; BusyIndicator { running: true } }")
            << "shows it is busy but does not report it";
        QTest::newRow("busy button that says so")
            << QByteArray("Button { text: \"提交\"; enabled: false; ButtonBusyIndicator { busy: true } }") << "";
        // The list has the focus and a current row, yet the delegate tells assistive technology
        // nothing about it. The next row adds the focus, the name and the selected state to the
        // delegate and must pass.
        QTest::newRow("current row not selected")
            << QByteArray("ListView { width: 100; height: 100; focus: true; model: 3; Accessible.role: Accessible.List; "
                          "delegate: ItemDelegate { text: \"行\" + index } }")
            << "is the current row but not reported selected";
        QTest::newRow("current row focused and selected")
            << QByteArray("ListView { width: 100; height: 100; focus: true; model: 3; Accessible.role: Accessible.List; "
                          "delegate: ItemDelegate { text: \"行\" + index; focus: ListView.isCurrentItem; "
                          "Accessible.name: text; Accessible.selected: ListView.isCurrentItem } }")
            << "";
        // The faint label lies behind an open modal dialog and must be left out. The Binding names
        // the popup's own item, the parent of its content item; without that name the dialog
        // itself would be reported.
        QTest::newRow("only the open modal dialog counts")
            << QByteArray("Label { text: \"背后\"; color: \"#dddddd\" } "
                          "Dialog { id: d; modal: true; visible: true; Label { text: \"前面\" } "
                          "Binding { target: d.contentItem.parent.Accessible; property: \"name\"; value: \"名字\" } }")
            << "";
    }

    void auditFindsEachFault()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QQmlEngine engine;
        // Lets the engine find the Tallyra.Shell module, which is built into the program's
        // resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The background is fixed here, so the contrast ratios in the rows are the same in both
        // themes.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tallyra.Shell\n"
                          "ApplicationWindow { width: 320; height: 240; visible: true; color: \"#fafafa\"\n"
                              + content + "\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        // A mistake in a row's QML ends here with the component's error text, instead of looking
        // like a fault the audit missed.
        QVERIFY2(object, qPrintable(component.errorString()));
        // The audit needs a window that is on screen and active: items have active focus only in
        // an active window, and the rows about the current list item depend on it.
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto popups = window->findChildren<QObject *>();
        // Waits until all popups in the window are fully open. A window without popups passes at
        // once, as no object fails the condition.
        QTRY_VERIFY(std::all_of(popups.begin(), popups.end(), [](QObject *o) {
            return !o->inherits("QQuickPopup") || o->property("opened").toBool();
        }));
        // A row with an expected problem allows others beside it, since only the piece of text is
        // looked for; a row with "" allows none at all.
        const QString problems = auditScreen(window).join(u'\n');
        if (problem.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        else
            QVERIFY2(problems.contains(problem), qPrintable(problems));
    }

    void login()
    {
        QVERIFY(start(false));
        AUDIT("login");
        QVERIFY(m_screens->setText("loginNameField", FakeServices::kName));
        QVERIFY(m_screens->setText("loginPasswordField", FakeServices::kPassword));
        AUDIT("login-filled");
        // While the sign-in runs, the button says it is busy.
        m_services.slowPath = QStringLiteral("/api/client-info/generateAccessToken");
        // Three seconds leave time to find the busy sign and audit it before the reply arrives.
        // They also stay under the five seconds that showing() waits for the home page afterwards.
        // Path and delay must be set before the click that sends the request.
        m_services.slowDelayMs = 3000;
        QVERIFY(m_screens->click("loginButton"));
        QTRY_VERIFY(find("loginBusy"));
        AUDIT("login-busy");
        QVERIFY(showing("homePage"));
    }

    void homeDrawerAndAccount()
    {
        QVERIFY(start(true));
        AUDIT("home");
        QVERIFY(m_screens->click("drawerButton"));
        // Position 1.0 means the drawer has slid in completely; before that its items are still
        // moving.
        QTRY_COMPARE(m_screens->findObject("navDrawer")->property("position").toReal(), 1.0);
        QTRY_COMPARE(m_screens->propertyOf("drawerGreeting", "text").toString(), QString("欢迎 审计一部"));
        AUDIT("drawer");
        QVERIFY(m_screens->click("drawerGreeting"));
        QVERIFY(dialogOpen("alertDialog"));
        AUDIT("user-info");
        QVERIFY(m_screens->click("alertOk"));
        QVERIFY(dialogClosed("alertDialog"));
        QVERIFY(m_screens->click("drawerSignOut"));
        QVERIFY(dialogOpen("confirmDialog"));
        AUDIT("sign-out-confirmation");
        // Cancelling keeps the account signed in; only the question is audited here, not the
        // sign-out.
        QVERIFY(m_screens->click("confirmCancel"));
        QVERIFY(dialogClosed("confirmDialog"));
    }

    void aboutAndLicences()
    {
        QVERIFY(start(true));
        QVERIFY(m_screens->click("drawerButton"));
        QTRY_COMPARE(m_screens->findObject("navDrawer")->property("position").toReal(), 1.0);
        QVERIFY(m_screens->click("drawerAbout"));
        QVERIFY(dialogOpen("aboutBox"));
        AUDIT("about");
        QVERIFY(m_screens->click("aboutLicenses"));
        QVERIFY(showing("licensePage"));
        // The box is closed by following its link, not by its own button, and must not stay open
        // over the licence page.
        QVERIFY(dialogClosed("aboutBox"));
        QVERIFY(m_screens->click("license_Qt"));
        QTRY_VERIFY(find("licenseText_Qt"));
        AUDIT("licences");
    }

    void partnerPages()
    {
        // Two pages with fixed ways in: the second is pushed only after the first was left, so
        // both open over the home page.
        QVERIFY(start(true));
        QVERIFY(push("/microprogram", "microProgramPage"));
        AUDIT("microprogram");
        QVERIFY(back("homePage"));
        QVERIFY(push("/blockchain", "biMaPage"));
        AUDIT("blockchain");
    }

    void documentListsAndViewer()
    {
        QVERIFY(start(true));
        QVERIFY(push("/law", "lawList"));
        // Both waits are needed: the status row shows that the list has been filled, and the
        // overlay must be gone so that it does not dim the rows.
        QTRY_VERIFY(find("statusRow"));
        QVERIFY(overlayGone());
        AUDIT("law-list");
        // Arrowing through the rows: the current one has the focus and is selected.
        find("documentList")->forceActiveFocus(Qt::TabFocusReason);
        m_screens->pressKey(Qt::Key_Down);
        QTRY_COMPARE(find("documentList")->property("currentIndex").toInt(), 1);
        AUDIT("law-rows");
        QVERIFY(m_screens->click("documentRow"));
        QVERIFY(showing("mdDocDetail"));
        AUDIT("document");
        // The text is typed without a click into the field, so it arrives only if Ctrl+F has moved
        // the focus there. A status that is no longer empty shows that the search has run.
        m_screens->pressKey(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find("findField"));
        m_screens->typeText(QStringLiteral("审计"));
        QTRY_VERIFY(!m_screens->propertyOf("findStatus", "text").toString().isEmpty());
        AUDIT("document-find");
        QVERIFY(back("lawList"));
        QVERIFY(m_screens->setText("searchField", "审计"));
        m_screens->pressKey(Qt::Key_Return);
        // The total changes from 120 to 3 only with the reply to the search, so this wait keeps
        // the audit from judging the old rows.
        QTRY_COMPARE(m_screens->propertyOf("documentTotal", "text").toString(), QString("共3条"));
        QVERIFY(overlayGone());
        AUDIT("law-search");
        QVERIFY(back("homePage"));
        QVERIFY(push("/auditcase", "caseList"));
        QTRY_VERIFY(find("statusRow"));
        QVERIFY(overlayGone());
        AUDIT("case-list");
    }

    void evidenceCollection()
    {
        QVERIFY(start(true));
        QVERIFY(push("/forensics", "forensicsConfig"));
        AUDIT("forensics-settings");
        QVERIFY(m_screens->setText("hostField", m_services.platformAddress()));
        QVERIFY(m_screens->setText("userField", FakeServices::kPlatformUser));
        QVERIFY(m_screens->setText("passwordField", FakeServices::kPlatformPassword));
        AUDIT("forensics-settings-filled");
        QVERIFY(m_screens->click("confirmButton"));
        QVERIFY(showing("projectList"));
        // The fake platform has two projects, so the second row shows that the whole list is in.
        // The longer limit covers the login and the fetch of the list.
        QTRY_VERIFY_WITH_TIMEOUT(find("projectRow1"), 10000);
        QVERIFY(overlayGone());
        AUDIT("projects");
        m_screens->pressKey(Qt::Key_Down);
        QTRY_COMPARE(find("projectListView")->property("currentIndex").toInt(), 1);
        AUDIT("projects-second-row");
        m_screens->pressKey(Qt::Key_Up);
        // p2 has no working papers: the click brings up an alert and the list stays, which is why
        // the next click can go to row 0 without any navigation.
        QVERIFY(m_screens->click("projectRow1"));
        QVERIFY(dialogOpen("alertDialog"));
        AUDIT("no-working-papers-alert");
        QVERIFY(m_screens->click("alertOk"));
        QVERIFY(dialogClosed("alertDialog"));
        QVERIFY(m_screens->click("projectRow0"));
        QVERIFY(showing("draftList"));
        AUDIT("working-papers");
        QVERIFY(m_screens->click("draftRow0"));
        QVERIFY(showing("draftView"));
        // The picture is handed to the model directly, without the file dialog, which has a test
        // of its own below.
        QObject *grid = m_screens->findObject("imageGridModel");
        QVERIFY(grid);
        QMetaObject::invokeMethod(grid, "addImage", Q_ARG(QUrl, QUrl::fromLocalFile(imageFile("现场照片.png"))));
        QTRY_VERIFY(find("removeImageButton0"));
        AUDIT("working-paper");
        // While the statement is submitted, "提交" says it is busy.
        m_services.slowPath = QStringLiteral("/platform/putfiles");
        // Holds the reply back for three seconds, so that the busy button and the opaque overlay
        // can be audited together.
        m_services.slowDelayMs = 3000;
        QVERIFY(m_screens->click("submitButton"));
        QTRY_VERIFY(find("submitBusy"));
        // The overlay may be made, or replaced, only now: look it up on every try.
        QTRY_VERIFY(overlayShown());
        AUDIT("submitting");
        // The submission has to end before the test does, or cleanup() would delete the window
        // with the request still under way.
        QTRY_VERIFY_WITH_TIMEOUT(!find("submitBusy"), 10000);
    }

    // Qt Quick's own file dialog, as the working paper opens it: its parts are named and its
    // texts are Chinese, but for the title the program gives it.
    void fileDialog()
    {
        QVERIFY(start(true));
        QVERIFY(push("/forensics", "forensicsConfig"));
        QVERIFY(m_screens->setText("hostField", m_services.platformAddress()));
        QVERIFY(m_screens->setText("userField", FakeServices::kPlatformUser));
        QVERIFY(m_screens->setText("passwordField", FakeServices::kPlatformPassword));
        QVERIFY(m_screens->click("confirmButton"));
        QVERIFY(showing("projectList"));
        QTRY_VERIFY_WITH_TIMEOUT(find("projectRow0"), 10000);
        QVERIFY(overlayGone());
        QVERIFY(m_screens->click("projectRow0"));
        QVERIFY(showing("draftList"));
        QVERIFY(m_screens->click("draftRow0"));
        QVERIFY(showing("draftView"));
        // The file must exist before the dialog reads the folder, or there might be no row to wait
        // for.
        imageFile("现场照片.png");
        QObject *dialog = m_screens->findObject("imageFileDialog");
        QVERIFY(dialog);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(m_dir.path()));
        QVERIFY(m_screens->click("addImageButton"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QTRY_VERIFY(find("fileDialogDelegate0"));
        // The folder has been read (its rows are made again until then).
        QObject *folder = find("fileDialogListView")->property("model").value<QObject *>();
        QVERIFY(folder);
        constexpr int kReady = 1; // FolderListModel.Ready
        QTRY_COMPARE(folder->property("status").toInt(), kReady);
        QTRY_VERIFY(m_screens->isSettled());
        // The rows are named soon after they are made; the dialog may make them again while it
        // reads the folder, so each try looks the row up anew.
        QAccessible::setActive(true);
        // Row and interface may each be missing at a given moment, and both count as "not yet".
        // The name is compared with the row's own file name, so it does not matter which file
        // comes first.
        const auto rowNamed = [this] {
            QQuickItem *row = find("fileDialogDelegate0");
            QAccessibleInterface *rowInterface = row ? QAccessible::queryAccessibleInterface(row) : nullptr;
            return rowInterface && rowInterface->text(QAccessible::Name) == row->property("fileName").toString();
        };
        QTRY_VERIFY(rowNamed());
        AUDIT("file-dialog");

        QStringList texts;
        QQuickItem *content = m_screens->window()->contentItem();
        // Dialogs are laid over the page, outside its own content, so the walk starts one level
        // higher where there is a parent. It goes breadth first, and an invisible item is dropped
        // together with everything below it.
        QList<QQuickItem *> pending{content->parentItem() ? content->parentItem() : content};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item->isVisible())
                continue;
            // Buttons and labels carry the dialog's wording; other items have no text of interest
            // here.
            if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickLabel"))
                texts.append(item->property("text").toString());
            pending.append(item->childItems());
        }
        // The list is searched for whole texts, so "Open" would not be found inside a longer
        // string. The title is the exception in English, because the program sets it; the English
        // button and filter texts must be gone.
        QVERIFY2(texts.contains("打开") && texts.contains("取消") && texts.contains("文件类型"), qPrintable(texts.join(u',')));
        QVERIFY2(texts.contains("File Picker"), qPrintable(texts.join(u',')));
        QVERIFY2(!texts.contains("Open") && !texts.contains("Cancel") && !texts.contains("Filter"),
                 qPrintable(texts.join(u',')));
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    void transcription()
    {
        QVERIFY(start(true));
        QVERIFY(push("/asr", "asrIndex"));
        // Row 2 is the last of the three tasks, so with it the list is complete.
        QTRY_VERIFY(find("taskRow2"));
        QVERIFY(overlayGone());
        AUDIT("tasks");
        find("taskList")->forceActiveFocus(Qt::TabFocusReason);
        // The starting index is read, not assumed: Down must move it by exactly one from wherever
        // the list put it.
        const int current = find("taskList")->property("currentIndex").toInt();
        m_screens->pressKey(Qt::Key_Down);
        QTRY_COMPARE(find("taskList")->property("currentIndex").toInt(), current + 1);
        AUDIT("task-rows");
        QVERIFY(m_screens->click("taskRow0"));
        QTRY_VERIFY(find("taskSheet"));
        AUDIT("task-sheet");
        QVERIFY(m_screens->click("sheetDeleteButton"));
        QVERIFY(dialogOpen("confirmDialog"));
        AUDIT("delete-confirmation");
        // The deletion is called off, so the sheet is still open underneath and is closed with its
        // own button before the import.
        QVERIFY(m_screens->click("confirmCancel"));
        QVERIFY(dialogClosed("confirmDialog"));
        QVERIFY(m_screens->click("sheetCloseButton"));
        QVERIFY(m_screens->click("importButton"));
        QVERIFY(showing("uploadVoice"));
        AUDIT("upload");
        // Three bytes are enough, as the file is only chosen and never uploaded here. It is closed
        // before its path is handed over, so the content is on disk by then.
        QFile audio(m_dir.filePath("访谈.mp3"));
        QVERIFY(audio.open(QIODevice::WriteOnly));
        audio.write("ID3");
        audio.close();
        QObject *state = m_screens->findObject("uploadVoiceState");
        QMetaObject::invokeMethod(state, "choose", Q_ARG(QUrl, QUrl::fromLocalFile(audio.fileName())));
        QTRY_COMPARE(m_screens->propertyOf("filePathLabel", "text").toString(), audio.fileName());
        AUDIT("upload-chosen");
    }

    void feedback()
    {
        QVERIFY(start(true));
        // No request is needed for these overlays: they are raised directly on Feedback, the
        // object the screens themselves show.
        Feedback::instance()->showAlert("提示", "请输入完整信息");
        QVERIFY(dialogOpen("alertDialog"));
        AUDIT("alert");
        QVERIFY(m_screens->click("alertOk"));
        QVERIFY(dialogClosed("alertDialog"));
        Feedback::instance()->showLoading(Feedback::kSubmitStatus);
        {
            // Two uploads under way, each with its line and "取消".
            const UploadLine first(QStringLiteral("周一例会录音.mp3"));
            const UploadLine second(QStringLiteral("访谈.wav"));
            // Of 100 MiB, 25 are reported for the first and 7 for the second, so the two lines
            // show different progress. The block keeps both objects alive during the audit and
            // ends them before the toast is shown.
            first.report(25 * 1048576, 100 * 1048576);
            second.report(7 * 1048576, 100 * 1048576);
            // Lines are numbered from 0, so uploadLine1 is the second one.
            QTRY_VERIFY(find("uploadLine1"));
            QTRY_VERIFY(overlayShown());
            AUDIT("loading");
        }
        Feedback::instance()->showToast();
        // The toast takes the place of the loading overlay; once the indicator is gone, the audit
        // sees the toast alone.
        QTRY_VERIFY(!find("overlayIndicator"));
        AUDIT("toast");
    }
};

SCREEN_TEST_MAIN(TestScreenAudit)
#include "tst_screenaudit.moc"
