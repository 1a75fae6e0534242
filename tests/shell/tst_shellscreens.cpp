#include "feedback.h"
#include "thememodel.h"
#include "uploadlist.h"
#include "screenharness.h"
#include "screentestmain.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

// The overlay and the dialogs as the real window draws them.
class TestShellScreens : public QObject
{
    Q_OBJECT
    ScreenHarness *m_screens = nullptr;

    // The name a screen reader announces for an open popup: its own item's accessible name.
    static QString dialogName(QObject *dialog)
    {
        auto *content = dialog ? dialog->property("contentItem").value<QQuickItem *>() : nullptr;
        QAccessibleInterface *iface = content ? QAccessible::queryAccessibleInterface(content->parentItem()) : nullptr;
        if (!iface || iface->role() != QAccessible::Dialog)
            return QStringLiteral("<not a dialog>");
        return iface->text(QAccessible::Name);
    }

    QObject *openDialog(const QString &name) const
    {
        // Closed dialogs may linger until their deferred deletion.
        const auto objects = m_screens->window()->findChildren<QObject *>(name);
        for (QObject *dialog : objects) {
            if (dialog->property("visible").toBool())
                return dialog;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void initTestCase()
    {
        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        QVERIFY(m_screens->find("splashScreen"));
        QCOMPARE(m_screens->window()->title(), QString("Tallyra"));
        // Nothing has been asked to show yet: the start made no overlay host.
        QVERIFY(!m_screens->findObject("feedbackHost"));
    }

    void init()
    {
        QFETCH_GLOBAL(bool, dark);
        if ((ThemeModel::instance()->themeName() == "dark") != dark)
            ThemeModel::instance()->toggleTheme();
    }

    // The first overlay makes its host on the spot, and still fades in and out.
    void overlayFadesIn()
    {
        Feedback::instance()->showLoading();
        auto *overlay = qobject_cast<QQuickItem *>(m_screens->findObject("loadingOverlay"));
        QVERIFY(overlay);
        QVERIFY(overlay->opacity() < 1.0);
        QTRY_COMPARE(overlay->opacity(), 1.0);
        Feedback::instance()->dismissLoading();
        QTRY_VERIFY_WITH_TIMEOUT(!m_screens->find("loadingOverlay"), 10000);
    }

    void alertWithoutImage()
    {
        Feedback::instance()->showAlert("提示", "请输入完整信息");
        QTRY_VERIFY(m_screens->isOpen("alertDialog"));
        QQuickItem *title = m_screens->find("alertTitle");
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QString("提示"));
        QVERIFY(title->property("font").value<QFont>().bold());
        QVERIFY(!m_screens->find("alertImage"));
        QCOMPARE(m_screens->find("alertContent")->property("text").toString(), QString("请输入完整信息"));
        QCOMPARE(dialogName(openDialog("alertDialog")), QString("提示"));
        m_screens->screenshot("shell-alert");
        QVERIFY(m_screens->click("alertOk"));
        QTRY_VERIFY(!openDialog("alertDialog"));
    }

    // A screen reader announces an alert by its title, or by its text when it has none; the
    // focused "确定" closes it with Enter as with Space.
    void alertFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("Enter") << "提示" << int(Qt::Key_Return) << "提示";
        QTest::newRow("keypad Enter") << "错误" << int(Qt::Key_Enter) << "错误";
        QTest::newRow("Space") << "提示" << int(Qt::Key_Space) << "提示";
        QTest::newRow("no title") << "" << int(Qt::Key_Return) << "请选择音频文件";
    }

    void alertFromTheKeyboard()
    {
        QFETCH(QString, title);
        QFETCH(int, key);
        QFETCH(QString, name);
        Feedback::instance()->showAlert(title, "请选择音频文件");
        QTRY_VERIFY(openDialog("alertDialog") && openDialog("alertDialog")->property("opened").toBool());
        QCOMPARE(dialogName(openDialog("alertDialog")), name);
        QTRY_VERIFY(m_screens->find("alertOk")->hasActiveFocus());
        m_screens->pressKey(key);
        QTRY_VERIFY(!openDialog("alertDialog"));
    }

    void alertWithImage()
    {
        Feedback::instance()->showAlert("用户信息", "用户名: 张三", QUrl("qrc:/qt/qml/Tallyra/Shell/assets/app.png"));
        QTRY_VERIFY(m_screens->isOpen("alertDialog"));
        QQuickItem *image = m_screens->find("alertImage");
        QVERIFY(image);
        QCOMPARE(image->width(), 40.0);
        QCOMPARE(image->height(), 40.0);
        QVERIFY(image->mapToScene({0, 0}).x() < m_screens->find("alertTitle")->mapToScene({0, 0}).x());
        m_screens->screenshot("shell-alert-image");
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!openDialog("alertDialog"));
    }

    void confirmation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("calls");
        QTest::newRow("确定") << "ok" << 1;
        QTest::newRow("取消") << "cancel" << 0;
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("click outside") << "outside" << 0;
        QTest::newRow("Enter on 确定") << "enter" << 1;
        QTest::newRow("Space on 确定") << "space" << 1;
        QTest::newRow("Enter on 取消") << "tab enter" << 0;
    }

    void confirmation()
    {
        QFETCH(QString, how);
        QFETCH(int, calls);
        int called = 0;
        bool openWhenCalled = true;
        Feedback::instance()->showConfirm("您是否要退出Tallyra应用？", [&] {
            ++called;
            openWhenCalled = openDialog("confirmDialog") != nullptr;
        });
        QTRY_VERIFY(m_screens->isOpen("confirmDialog"));
        QCOMPARE(m_screens->find("confirmContent")->property("text").toString(), QString("您是否要退出Tallyra应用？"));
        // Titled "确认" in normal weight, and announced by that title.
        QCOMPARE(m_screens->propertyOf("confirmTitle", "text").toString(), QString("确认"));
        QVERIFY(!m_screens->find("confirmTitle")->property("font").value<QFont>().bold());
        QCOMPARE(dialogName(openDialog("confirmDialog")), QString("确认"));
        // "确定" stands before "取消".
        QVERIFY(m_screens->find("confirmOk")->mapToScene({0, 0}).x() < m_screens->find("confirmCancel")->mapToScene({0, 0}).x());
        if (how == "ok")
            m_screens->screenshot("shell-confirm");
        if (how == "ok") {
            QVERIFY(m_screens->click("confirmOk"));
        } else if (how == "cancel") {
            QVERIFY(m_screens->click("confirmCancel"));
        } else if (how == "escape") {
            m_screens->pressKey(Qt::Key_Escape);
        } else if (how == "enter" || how == "space") {
            // The keyboard starts on "确定".
            QTRY_VERIFY(m_screens->find("confirmOk")->hasActiveFocus());
            m_screens->pressKey(how == "enter" ? Qt::Key_Return : Qt::Key_Space);
        } else if (how == "tab enter") {
            QTRY_VERIFY(m_screens->find("confirmOk")->hasActiveFocus());
            m_screens->pressKey(Qt::Key_Tab);
            QVERIFY(m_screens->find("confirmCancel")->hasActiveFocus());
            m_screens->pressKey(Qt::Key_Return);
        } else {
            QTest::mouseClick(m_screens->window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        // Gone from the tree: the dialog handed its answer on before it went.
        QTRY_VERIFY(!m_screens->findObject("confirmDialog"));
        QCOMPARE(called, calls);
        if (calls)
            QVERIFY(!openWhenCalled); // called after the dialog closed
    }

    QString textOf(const QString &name) const { return m_screens->propertyOf(name, "text").toString(); }

    // Below the status, one line per running upload: its name as plain text, its progress and
    // a "取消" of its own, which screen readers name after the file and the keyboard presses.
    // Each line counts its own bytes. The status goes with its dismissal, the lines with their
    // uploads.
    void overlayShowsAnUploadLineEach()
    {
        const qint64 mb = 1048576;
        Feedback::instance()->showLoading(Feedback::kSubmitStatus);
        QTRY_VERIFY(m_screens->find("loadingOverlay"));
        QCOMPARE(textOf("overlayText"), QString("正在提交数据，请稍候..."));
        QVERIFY(m_screens->find("overlayIndicator"));
        QVERIFY(!m_screens->find("uploadLine0"));
        auto first = std::make_unique<UploadLine>(QStringLiteral("周一例会录音.mp3"));
        const UploadLine second(QStringLiteral("<b>访谈</b>.wav"));
        first->report(25 * mb, 100 * mb);
        second.report(qint64(7.2 * mb), 100 * mb);
        QTRY_VERIFY(m_screens->find("uploadLine1"));
        QCOMPARE(textOf("uploadLineName0"), QString("周一例会录音.mp3"));
        QCOMPARE(textOf("uploadLineName1"), QString("<b>访谈</b>.wav"));
        QCOMPARE(m_screens->propertyOf("uploadLineName1", "textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(textOf("uploadProgressText0"), QString("25 MB / 100 MB"));
        QCOMPARE(textOf("uploadProgressText1"), QString("7.2 MB / 100 MB"));
        QCOMPARE(textOf("uploadCancel0"), QString("取消"));
        // A screen reader hears the status, each line and which upload each "取消" stops.
        QAccessible::setActive(true);
        for (const char *name : {"overlayText", "uploadLineName0", "uploadProgressText0", "uploadProgressBar0", "uploadCancel1"}) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_screens->find(name));
            QVERIFY2(iface && !iface->text(QAccessible::Name).isEmpty(), name);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(m_screens->find("uploadCancel1"))->text(QAccessible::Name),
            QString("取消上传 <b>访谈</b>.wav"));
        // Reports go on for the first, as an upload's do: once they span a second, its rate and
        // time left show; the second, whose bytes stopped, says it has stalled.
        qint64 sent = 25 * mb;
        QTRY_VERIFY_WITH_TIMEOUT((first->report(sent += mb, 100 * mb), textOf("uploadProgressText0").contains(" · 剩余 ")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(textOf("uploadProgressText1") == QString("7.2 MB / 100 MB · 已停滞"), 10000);
        QVERIFY(textOf("uploadProgressText0").contains(" MB/s · "));
        for (int theme = 0; theme < 2; ++theme) {
            m_screens->screenshot("shell-upload-lines");
            ThemeModel::instance()->toggleTheme();
        }
        // From the keyboard: Tab reaches each "取消", Enter presses it; only its own upload stops.
        QSignalSpy firstCancelled(first->cancel(), &TransferCancel::cancelled);
        QSignalSpy secondCancelled(second.cancel(), &TransferCancel::cancelled);
        QQuickItem *cancel = m_screens->find("uploadCancel1");
        QVERIFY(cancel->activeFocusOnTab());
        cancel->forceActiveFocus();
        QVERIFY(cancel->hasActiveFocus());
        m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE(secondCancelled.count(), 1);
        QCOMPARE(firstCancelled.count(), 0);
        // The overlay's status goes with one dismissal; the lines stay with their uploads.
        Feedback::instance()->dismissLoading();
        QTRY_VERIFY(!m_screens->find("overlayText"));
        QVERIFY(!m_screens->find("overlayIndicator"));
        QVERIFY(m_screens->find("loadingOverlay"));
        first.reset();
        QTRY_COMPARE(textOf("uploadLineName0"), QString("<b>访谈</b>.wav"));
        QVERIFY(!m_screens->find("uploadLine1"));
    }

    void overlayGoesWithTheLastUpload()
    {
        {
            const UploadLine line(QStringLiteral("a.mp3"));
            QTRY_VERIFY(m_screens->find("uploadLine0"));
            QVERIFY(!m_screens->find("overlayText"));
            QTRY_COMPARE(m_screens->find("loadingOverlay")->opacity(), 1.0);
        }
        // Fades out over 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!m_screens->find("loadingOverlay"), 10000);
    }

    void toastHasNoIndicator()
    {
        Feedback::instance()->showToast();
        QTRY_VERIFY(m_screens->find("loadingOverlay"));
        QVERIFY(!m_screens->find("overlayIndicator"));
        QCOMPARE(m_screens->find("overlayText")->property("text").toString(), QString("底稿信息已更改，请重新刷新项目列表"));
        // Fully shown before it starts to go.
        QTRY_COMPARE(m_screens->find("loadingOverlay")->opacity(), 1.0);
        m_screens->screenshot("shell-toast");
        // Goes by itself after 2 s.
        QTRY_VERIFY_WITH_TIMEOUT(!m_screens->find("loadingOverlay"), 15000);
    }

    // Closing the window while an upload runs asks "有文件正在上传，确定退出吗？" once, however often
    // it is asked to close meanwhile: "取消" keeps the window, "确定" closes it. With no upload
    // running it closes without a question. A fresh window serves the next rows.
    void closingWhileUploadingAsksFirst()
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QQuickWindow *window = m_screens->window();
        {
            const UploadLine line(QStringLiteral("会议.mp3"));
            QVERIFY(!window->close());
            QTRY_VERIFY(m_screens->isOpen("confirmDialog"));
            QCOMPARE(textOf("confirmContent"), QString("有文件正在上传，确定退出吗？"));
            QVERIFY(!window->close());
            m_screens->screenshot("shell-close-while-uploading");
            QVERIFY(m_screens->click("confirmCancel"));
            QTRY_VERIFY(!openDialog("confirmDialog"));
            QVERIFY(window->isVisible());

            QVERIFY(!window->close());
            QTRY_VERIFY(m_screens->isOpen("confirmDialog"));
            QVERIFY(m_screens->click("confirmOk"));
            QTRY_VERIFY(!window->isVisible());
            // Still under way: the uploads were left, not cancelled.
            QVERIFY(!line.cancel()->isCancelled());
        }
        delete m_screens;
        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        QVERIFY(m_screens->window()->close());
        QVERIFY(!openDialog("confirmDialog"));
        delete m_screens;
        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }

    // Quitting with an alert and a confirmation open: the confirmation counts as declined and
    // the dialogs go without script errors. A fresh window serves the next rows.
    void windowClosedWithDialogsOpen()
    {
        bool confirmed = false;
        Feedback::instance()->showAlert("提示", "请输入完整信息");
        Feedback::instance()->showConfirm("您是否要退出Tallyra应用？", [&] { confirmed = true; });
        QTRY_VERIFY(m_screens->isOpen("confirmDialog"));
        QVERIFY(m_screens->isOpen("alertDialog"));
        QTest::failOnWarning(QRegularExpression("Error"));
        delete m_screens;
        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        QVERIFY(!confirmed);
    }
};

SCREEN_TEST_MAIN(TestShellScreens)
#include "tst_shellscreens.moc"
