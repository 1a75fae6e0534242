/*
 * Drives the sign-in screen through a harness, typing, clicking and pressing keys, and checks the
 * alerts, navigation, stored account and requests that follow. init() loads the screens with an
 * empty store and then seeds an earlier account, so a test can tell an untouched store from one
 * that a sign-in has overwritten. A sign-in sends two requests, the credentials and then a check
 * of the returned token; the account is stored and the home screen opened only if both succeed and
 * the account is enabled. Since this runs asynchronously, the tests wait on signal spies or on the
 * state of the screen before they compare.
 */
#include "deployment.h"
#include "feedback.h"
#include "navigator.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "sharedclient.h"
#include "testpreferences.h"
#include "testserver.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

const QByteArray kAccepted = R"({"success":true,"data":"tok-1"})";
// The values differ from each other, from the seeded account and from what the tests type, so a
// field stored under the wrong key shows up in storedAccount().
const QByteArray kAccount =
    R"({"data":{"clientInfo":{"username":"svc-login","clientName":"审计一部","description":"desc","enabled":true,"clientId":"cid-9"}}})";

} // namespace

class TestLoginScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestServer *m_server = nullptr;
    ScreenHarness *m_screen = nullptr;

    // Looked up on each call, because a successful sign-in changes the current screen.
    QQuickItem *screen() const { return m_screen->currentScreen(); }


    void seedPreviousAccount()
    {
        store(Preferences::kUserName, "prev-user");
        store(Preferences::kPassword, "prev-pw");
        store(Preferences::kToken, "prev-token");
        store(Preferences::kLoginName, "prev-login");
        store(Preferences::kDescription, "prev-desc");
        store(Preferences::kClientId, "prev-id");
        storeInt(Preferences::kTokenBegin, 42);
    }

    // Returns the seven values in a fixed order that signIn() spells out in its expected list, so
    // a change here must be made there too.
    QStringList storedAccount() const
    {
        return {stored(Preferences::kUserName),    stored(Preferences::kPassword), stored(Preferences::kToken),
                stored(Preferences::kLoginName),   stored(Preferences::kDescription),
                stored(Preferences::kClientId),    QString::number(storedInt(Preferences::kTokenBegin))};
    }

private Q_SLOTS:
    void init()
    {
        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        Deployment::Settings settings;
        settings.saasBaseUrl = m_server->baseUrl();
        Deployment::setSettings(settings);
        useFreshPreferences(m_dir);
        // Created after the server, settings and preferences are in place, since loading runs the
        // splash screen, which chooses the next screen by what is stored.
        m_screen = new ScreenHarness(this);
        QVERIFY(m_screen->load());
        // Nothing stored: the splash screen leads here.
        QTRY_VERIFY(m_screen->isShowing("loginScreen"));
        // Seeded only once the sign-in screen shows; an account stored before loading could lead
        // the splash screen elsewhere.
        seedPreviousAccount();
    }

    void cleanup()
    {
        finishPreferences();
        // Deleted before the server, so no loaded screen outlives the server its requests go to.
        delete m_screen;
        m_screen = nullptr;
        delete m_server;
        m_server = nullptr;
    }

    void layout()
    {
        QCOMPARE(m_screen->find("loginButton")->property("text").toString(), QString("登") + QString(5, ' ') + "录");
        QCOMPARE(m_screen->find("loginButton")->width(), 300.0);
        QCOMPARE(m_screen->find("loginLogo")->height(), 40.0);
        QCOMPARE(m_screen->find("loginNameField")->property("label").toString(), "用户名");
        QCOMPARE(m_screen->find("loginPasswordField")->property("label").toString(), "密码");
        QCOMPARE(m_screen->find("loginNotice")->property("text").toString(),
                 "目前Tallyra采用企业用户“邀请”开放方式，暂不支持用户自主注册");
        // Floating labels: inside the empty field, above it once there is text.
        QCOMPARE(m_screen->find("loginNameField")->property("placeholderText").toString(), "");
        QCOMPARE(m_screen->find("loginPasswordField")->property("placeholderText").toString(), "密码");
        QVERIFY(m_screen->find("loginNameFieldLabel"));
    }

    void submit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<bool>("byEnter"); // Enter in the password field instead of the button
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("alert"); // "" for none

        const auto ok = [](const QByteArray &body) { return ScriptedReply::json(body); };
        // An empty field is refused on the spot, so these rows script no replies and expect no
        // request.
        QTest::newRow("empty name") << "" << "pw" << QList<ScriptedReply>{} << false << 0 << "请输入完整信息";
        QTest::newRow("empty password") << "user" << "" << QList<ScriptedReply>{} << true << 0 << "请输入完整信息";
        QTest::newRow("refused") << "user" << "pw" << QList{ok(R"({"success":false,"data":"no"})")} << false << 1
                                 << "用户名或密码错误";
        // A failed request raises no alert through Feedback here. The count of 1 also shows that
        // the token check is not sent once the sign-in has failed.
        QTest::newRow("sign-in fails in transport") << "user" << "pw" << QList{ScriptedReply::json(kAccepted, 500)}
                                                    << false << 1 << "";
        QTest::newRow("token check fails in transport")
            << "user" << "pw" << QList{ok(kAccepted), ScriptedReply::json(kAccount, 502)} << false << 2 << "";
        QTest::newRow("disabled") << "user" << "pw"
                                  << QList{ok(kAccepted), ok(R"({"data":{"clientInfo":{"clientName":"x","enabled":false}}})")}
                                  << true << 2 << "用户被禁用";
        // Served as text, the account reads as defaults with enabled false, so the user sees the
        // same alert as for a disabled account.
        QTest::newRow("malformed token check") << "user" << "pw" << QList{ok(kAccepted), ScriptedReply::text(kAccount)}
                                               << false << 2 << "用户被禁用";
    }

    void submit()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(bool, byEnter);
        QFETCH(int, requests);
        QFETCH(QString, alert);
        for (const ScriptedReply &reply : replies)
            m_server->enqueue(reply);
        // Answers any request beyond the scripted ones with a failure, so an extra one cannot
        // complete a sign-in and still shows in the count.
        m_server->setDefaultReply(ScriptedReply::json("{}", 500));
        // The spies record only what is emitted after they are created, so they must exist before
        // the form is submitted.
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        QSignalSpy read(sharedClient(), &DioUtil::requestEnded);
        const QStringList before = storedAccount();

        QVERIFY(m_screen->setText("loginNameField", name));
        // Filled last, so that the key press below goes to the password field.
        QVERIFY(m_screen->setText("loginPasswordField", password));
        if (byEnter)
            m_screen->pressKey(Qt::Key_Return);
        else
            QVERIFY(m_screen->click("loginButton"));

        if (!alert.isEmpty()) {
            QTRY_COMPARE(alerts.count(), 1);
            QCOMPARE(alerts.at(0).at(0).toString(), "提示");
            QCOMPARE(alerts.at(0).at(1).toString(), alert);
            QTRY_VERIFY(m_screen->find("alertContent"));
            QCOMPARE(m_screen->find("alertContent")->property("text").toString(), alert);
        } else {
            // The sequence has read its last reply and gone as far as it goes.
            QTRY_COMPARE(read.count(), requests);
            QCOMPARE(alerts.count(), 0);
        }
        QCOMPARE(m_server->requestCount(), requests);
        QCOMPARE(pushes.count(), 0);
        QCOMPARE(screen()->objectName(), "loginScreen");
        // Nothing may be stored in any of these rows, including those where the first request
        // already returned a valid token.
        QCOMPARE(storedAccount(), before);
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << "typed-name" << false;
        QTest::newRow("enter in the password field") << "typed-name" << true;
        // Spaces pass the check for an empty name, so the name is trimmed neither for that check
        // nor for the request.
        QTest::newRow("name of spaces is sent as typed") << "   " << false;
    }

    void signIn()
    {
        QFETCH(QString, name);
        QFETCH(bool, byEnter);
        m_server->enqueue(ScriptedReply::json(kAccepted));
        m_server->enqueue(ScriptedReply::json(kAccount));
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);

        QVERIFY(m_screen->setText("loginNameField", name));
        QVERIFY(m_screen->setText("loginPasswordField", "pa ss"));
        // This uses the keypad's Enter, while submit() uses Return; the form has to accept both.
        if (byEnter)
            m_screen->pressKey(Qt::Key_Enter);
        else
            QVERIFY(m_screen->click("loginButton"));

        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(pushes.at(0).at(0).toString(), "/home");
        QCOMPARE(alerts.count(), 0);
        // Polled, because the new screen may become current only after the push signal has been
        // seen.
        QTRY_COMPARE(screen()->objectName(), "homePage");
        const QByteArray body = m_server->requests().at(0).body;
        const QByteArray typed = name.toUtf8();
        QCOMPARE(body, "{\"clientId\":\"" + typed + "\",\"username\":\"" + typed + "\",\"clientSecret\":\"pa ss\",\"ttl\":7200}");
        QCOMPARE(m_server->requests().at(1).query("accessToken"), "tok-1");
        // The service's names are stored, not the typed one; the token's age is left alone.
        QCOMPARE(storedAccount(), (QStringList{"审计一部", "pa ss", "tok-1", "svc-login", "desc", "cid-9", "42"}));
    }

    void missingClientNameStoresTheDefault()
    {
        m_server->enqueue(ScriptedReply::json(kAccepted));
        // Enabled alone is enough to sign in. The missing members read as their defaults, and
        // those default texts are then stored like real values.
        m_server->enqueue(ScriptedReply::json(R"({"data":{"clientInfo":{"enabled":true}}})"));
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        QVERIFY(m_screen->setText("loginNameField", "u"));
        QVERIFY(m_screen->setText("loginPasswordField", "p"));
        QVERIFY(m_screen->click("loginButton"));
        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(stored(Preferences::kUserName), "未登录");
        QCOMPARE(stored(Preferences::kLoginName), "N/A");
    }

    void enterInTheNameFieldDoesNothing()
    {
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QVERIFY(m_screen->setText("loginNameField", "u"));
        m_screen->pressKey(Qt::Key_Return);
        // A submission with the password empty would have been refused at once, with an alert.
        QCOMPARE(alerts.count(), 0);
        QCOMPARE(m_server->requestCount(), 0);
    }

    void noWayBack()
    {
        QVERIFY(!m_screen->find("backButton"));
        const int depth = m_screen->stackDepth();
        // Gives the keys a focused field to arrive in, as when a user is typing; the field is
        // empty, so Backspace has nothing to delete.
        m_screen->find("loginNameField")->forceActiveFocus();
        m_screen->pressKey(Qt::Key_Escape);
        m_screen->pressKey(Qt::Key_Back);
        m_screen->pressKey(Qt::Key_Left, Qt::AltModifier);
        m_screen->pressKey(Qt::Key_Backspace);
        // Keys are handled as they arrive; a pop would have changed the depth already.
        QCOMPARE(m_screen->stackDepth(), depth);
        QCOMPARE(screen()->objectName(), "loginScreen");
    }

    void passwordCannotBeCopied()
    {
        QQuickItem *password = m_screen->find("loginPasswordField");
        QCOMPARE(password->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(password->property("passwordCharacter").toString(), "•");
        QVERIFY(m_screen->setText("loginPasswordField", "hunter2"));
        // A known marker: if copy or cut worked, the clipboard would hold the password instead.
        QGuiApplication::clipboard()->setText("before");
        // Selects the whole text first, since copy and cut without a selection would do nothing in
        // any field and prove nothing.
        m_screen->pressKey(Qt::Key_A, Qt::ControlModifier);
        m_screen->pressKey(Qt::Key_C, Qt::ControlModifier);
        m_screen->pressKey(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
        QCOMPARE(password->property("text").toString(), "hunter2");
        // Paste still works, and the menu offers only paste and select-all.
        m_screen->pressKey(Qt::Key_V, Qt::ControlModifier);
        // The selection is still in place, so the paste replaces the text; without it the result
        // would be a mix of both words.
        QCOMPARE(password->property("text").toString(), "before");
        QCOMPARE(m_screen->findObject("loginPasswordFieldMenu")->property("count").toInt(), 2);
        QCOMPARE(m_screen->findObject("loginNameFieldMenu")->property("count").toInt(), 4);
    }

    // While a sign-in is under way the form takes no second one, from the button or from Enter
    // in the password field; the button shows it is busy. However the sign-in ends, it is free
    // again, and only a success opens the home screen, once.
    void oneSignInAtATime_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<bool>("signedIn");
        // Takes the reply by value and changes the copy. The delay of one second keeps the first
        // request open while the test clicks and presses Enter again.
        const auto slow = [](ScriptedReply reply) {
            reply.delayMs = 1000;
            return reply;
        };
        QTest::newRow("signed in") << QList{slow(ScriptedReply::json(kAccepted)), ScriptedReply::json(kAccount)} << true;
        QTest::newRow("refused") << QList{slow(ScriptedReply::json(R"({"success":false,"data":"no"})"))} << false;
        QTest::newRow("status 500") << QList{slow(ScriptedReply::json(kAccepted, 500))} << false;
        QTest::newRow("token check fails") << QList{slow(ScriptedReply::json(kAccepted)), ScriptedReply::json(kAccount, 502)}
                                           << false;
    }

    void oneSignInAtATime()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(bool, signedIn);
        for (const ScriptedReply &reply : replies)
            m_server->enqueue(reply);
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        QQuickItem *button = m_screen->find("loginButton");
        QVERIFY(m_screen->setText("loginNameField", "user"));
        QVERIFY(m_screen->setText("loginPasswordField", "pw"));

        QVERIFY(m_screen->click(button));
        // Waits until the sign-in is under way; a second try made earlier would not test the busy
        // state.
        QTRY_VERIFY(!button->isEnabled());
        QVERIFY(m_screen->find("loginBusy"));
        // Lands on the disabled button and must have no effect.
        QVERIFY(m_screen->click(button));
        // Puts the focus where Enter would submit if the form were idle.
        m_screen->find("loginPasswordField")->forceActiveFocus();
        m_screen->pressKey(Qt::Key_Return);

        // Allows for the delayed reply and, where there is one, the token check after it.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(!m_screen->find("loginBusy") || signedIn); // hidden under the home screen
        // Counted after the form is free again, so this also rules out that the extra tries were
        // held back and sent later.
        QCOMPARE(m_server->requestsTo("/api/client-info/generateAccessToken").size(), 1);
        if (signedIn)
            QTRY_COMPARE(screen()->objectName(), "homePage");
        QCOMPARE(pushes.count(), signedIn ? 1 : 0);
        // Only some rows end with an alert, so the dialog is closed only if it is there.
        if (m_screen->findVisibleObject("alertDialog"))
            QVERIFY(m_screen->click("alertOk"));
    }

    // Through the accessibility interface the password field is "密码", a password field, and
    // nothing more: its text stays out of its value and its text interface.
    void passwordHiddenFromAssistiveTechnology()
    {
        QVERIFY(m_screen->setText("loginNameField", "visible-name"));
        QVERIFY(m_screen->setText("loginPasswordField", "hunter2"));
        // Switched on by hand, as a test run has no assistive client that would do it.
        QAccessible::setActive(true);
        QAccessibleInterface *password = QAccessible::queryAccessibleInterface(m_screen->find("loginPasswordField"));
        QVERIFY(password);
        QCOMPARE(password->role(), QAccessible::EditableText);
        QCOMPARE(password->text(QAccessible::Name), "密码");
        QVERIFY(password->state().passwordEdit);
        QCOMPARE(password->text(QAccessible::Value), QString());
        // The interface may be absent, which exposes nothing. If it is present it must act as if
        // the field were empty: "hunter2" has seven characters, so text(0, 7) would otherwise
        // return all of it.
        if (QAccessibleTextInterface *text = password->textInterface()) {
            QCOMPARE(text->characterCount(), 0);
            QCOMPARE(text->text(0, 7), QString());
            int start = 0;
            int end = 0;
            // Offset 3 lies inside the password, so asking for the line around it would return the
            // whole word if the text were exposed.
            QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), QString());
        }
        // The name field beside it reads as an ordinary field.
        QAccessibleInterface *name = QAccessible::queryAccessibleInterface(m_screen->find("loginNameField"));
        QCOMPARE(name->text(QAccessible::Name), "用户名");
        // Shows that values do come through this interface, so the empty one above belongs to the
        // password field and not to accessibility being off.
        QCOMPARE(name->text(QAccessible::Value), "visible-name");
    }

    void noticeColourFollowsTheTheme()
    {
        QQuickItem *notice = m_screen->find("loginNotice");
        const QColor light = notice->property("color").value<QColor>();
        // rgb() carries a full alpha byte, so the mask leaves just the colour: 0 is black. The
        // transparency is checked separately through alphaF().
        QCOMPARE(light.rgb() & 0xffffff, 0u);
        QVERIFY(light.alphaF() < 1.0);
        ScreenHarness::evaluateIn(notice, "ThemeModel.toggleTheme()");
        // Confirms which way the toggle went before the colour is compared, as white is expected
        // only in the dark theme.
        QCOMPARE(ScreenHarness::evaluateIn(notice, "ThemeModel.themeName").toString(), "dark");
        const QColor dark = notice->property("color").value<QColor>();
        QCOMPARE(dark.rgb() & 0xffffff, 0xffffffu);
        QVERIFY(dark.alphaF() < 1.0);
    }
};

SCREEN_TEST_MAIN(TestLoginScreen)
#include "tst_loginscreen.moc"
