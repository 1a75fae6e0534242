/*
 * Drives the loaded home screen with clicks and key presses, and checks the tool grid, the web
 * tools, the drawer, the version check, the licence page and signing out. Before each test, init()
 * starts a local server, points the deployment addresses at it, stores an account and loads the
 * screen, which must reach the home page by itself. A test scripts the server's replies first,
 * then acts, then reads the outcome from the item tree, the recorded requests, the caught browser
 * addresses or spies on Navigator and Feedback. Where a test expects nothing to happen, it first
 * waits for a sign that the action has run its course, because an immediate check would pass too
 * early.
 */
#include "accesstoken.h"
#include "deployment.h"
#include "feedback.h"
#include "licensemodel.h"
#include "navbuttonmodel.h"
#include "navdrawerstate.h"
#include "navigator.h"
#include "loopturn.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "sharedclient.h"
#include "testpreferences.h"
#include "testserver.h"
#include "urlcatcher.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// A successful token renewal: the text under "data" is what later ends the opened address, as
// "tok-new". Sent with status 500 it stands for a failed renewal, whatever its body says.
const QByteArray kAccepted = R"({"success":true,"data":"tok-new"})";
// The query value comes last, so a test gets the full address by appending the token.
const QString kTextDiff = QStringLiteral("/cloud-service/text-compare/no-layout?access_token=");

// A version manifest whose entry for this platform (Linux reads "Android") is given.
QByteArray manifest(const QJsonValue &version, const QString &downloadurl = "https://dl.example/tallyra-117.apk")
{
    // The version is a QJsonValue so that a row can give the number 117 or the text "117", which
    // the check treats differently.
    const QJsonObject entry{{"version", version}, {"downloadurl", downloadurl}, {"history", "1. 更快\n2. 更稳"}};
    // The entry this system consults.
#if defined(Q_OS_WIN)
    const QString platform = QStringLiteral("Windows");
#else
    const QString platform = QStringLiteral("Android");
#endif
    // Only one platform has an entry, so a lookup under another name finds nothing to offer.
    return QJsonDocument(QJsonObject{{platform, entry}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so no row
// sees another's requests, alerts or stored account. The _data functions run before init(), when
// there is no server yet, so their rows cannot contain its address.
class TestHomeScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // These three objects live from init() to cleanup() and are null in between. They have this
    // object as parent too, but cleanup() deletes them itself, since the test object outlives
    // every test.
    TestServer *m_server = nullptr;
    ScreenHarness *m_screen = nullptr;
    UrlCatcher *m_browser = nullptr;

    // Gives null when no such item is in the tree; the tests use that to tell that a drawer, box
    // or section has closed.
    QQuickItem *find(const QString &name) const { return m_screen->find(name); }
    // A missing item reads as empty text, so a comparison with real text fails cleanly instead of
    // dereferencing null.
    QString textOf(const QString &name) const { return find(name) ? find(name)->property("text").toString() : QString(); }

    // Leaves the drawer fully open. Tests call it after scripting the server and storing their
    // preferences, because the greeting is read as the drawer opens.
    void openDrawer()
    {
        QVERIFY(m_screen->click("drawerButton"));
        QTRY_VERIFY(find("drawerGreeting"));
        // Fully open, so clicks land where the rows are drawn.
        QTRY_COMPARE(m_screen->findObject("navDrawer")->property("position").toReal(), 1.0);
    }

private Q_SLOTS:
    void init()
    {
        // The server must listen before the settings are built, because they copy its base
        // address. Settings and preferences must both be in place before the screen loads, because
        // the stored account decides where the splash screen leads.
        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        Deployment::Settings settings;
        settings.saasBaseUrl = m_server->baseUrl();
        settings.cloudSiteBaseUrl = m_server->baseUrl();
        settings.makerSiteUrl = m_server->baseUrl() + "/maker";
        Deployment::setSettings(settings);
        // Takes the browser's place, so an address the program launches ends up in its urls list,
        // where the tests read it.
        m_browser = new UrlCatcher(this);

        useFreshPreferences(m_dir);
        store(Preferences::kUserName, "审计一部");
        store(Preferences::kToken, "tok-fresh");
        store(Preferences::kPassword, "pw");
        store(Preferences::kLoginName, "svc-login");
        store(Preferences::kDescription, "desc");
        store(Preferences::kClientId, "cid-9");
        // The token is one second old and so counts as fresh; tests that need a renewal overwrite
        // this value.
        storeInt(Preferences::kTokenBegin, wallClockMilliseconds() - 1000);

        m_screen = new ScreenHarness(this);
        QVERIFY(m_screen->load());
        // An account is stored: the splash screen leads straight here.
        QTRY_VERIFY(m_screen->isShowing("homePage"));
    }

    void cleanup()
    {
        finishPreferences();
        delete m_screen;
        m_screen = nullptr;
        delete m_browser;
        m_browser = nullptr;
        delete m_server;
        m_server = nullptr;
    }

    void toolModel()
    {
        NavButtonModel model;
        // The tester checks the general rules of an item model as soon as it is constructed, so
        // the comparisons below need only cover the content.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Eight tools fill the two rows of four that grid() measures; the row number is also the
        // number in a cell's name, so row 3 here is tool_3 there.
        QCOMPARE(model.rowCount(), 8);
        QCOMPARE(model.data(model.index(3, 0), NavButtonModel::TitleRole).toString(), "Tallyra小程序");
        QCOMPARE(model.data(model.index(3, 0), NavButtonModel::RouteRole).toString(), "/microprogram");
        QCOMPARE(model.data(model.index(3, 0), NavButtonModel::IconRole).toString(), "assets/microprogram.png");
    }

    void grid()
    {
        const QStringList titles{"法律法规", "审计案例", "企业画像", "Tallyra小程序", "文字识别OCR", "语音识别ASR", "文本比对", "区块链函证"};
        for (int i = 0; i < titles.size(); ++i) {
            QQuickItem *cell = find(QStringLiteral("tool_%1").arg(i));
            QVERIFY(cell);
            QCOMPARE(cell->property("text").toString(), titles[i]);
            QCOMPARE(cell->height(), 125.0);
            // Four columns on desktop systems, 19 px apart both ways, 10 px below the title bar.
            QCOMPARE(cell->y(), i < 4 ? 0.0 : 125.0 + 19);
            // Cell 5, for example, is in column 5 % 4 = 1, so it starts one cell width plus 19 px
            // from the left.
            QCOMPARE(cell->x(), (i % 4) * (cell->width() + 19));
        }
        QCOMPARE(find("toolGrid")->y(), 10.0);
        const QQuickItem *last = find("tool_3");
        // The fourth cell ends exactly at the grid's right edge, so four widths and three gaps use
        // up the whole width.
        QCOMPARE(last->x() + last->width(), find("toolGrid")->width());
        QCOMPARE(find("homeFooter")->height(), 20.0);
        QCOMPARE(find("homeFooter")->property("color").value<QColor>(), QColor(Qt::white));
        // Refuses going back: no back arrow, and back keys leave it in place.
        QVERIFY(!find("backButton"));
        // Taken before the keys, so the comparison below shows that none of the three popped or
        // pushed a screen.
        const int depth = m_screen->stackDepth();
        m_screen->pressKey(Qt::Key_Back);
        m_screen->pressKey(Qt::Key_Escape);
        m_screen->pressKey(Qt::Key_Left, Qt::AltModifier);
        // Keys are handled as they arrive; a pop would have changed the depth already.
        QCOMPARE(m_screen->stackDepth(), depth);
        QVERIFY(m_screen->isShowing("homePage"));
    }

    void routes_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("key"); // 0: mouse click
        QTest::addColumn<QString>("route");
        // An empty value allows no request at all: the path of any recorded request would differ
        // from it.
        QTest::addColumn<QString>("screenFetch"); // what the opened screen may fetch itself
        QTest::newRow("法律法规") << 0 << 0 << "/law" << "";
        QTest::newRow("审计案例 by Space") << 1 << int(Qt::Key_Space) << "/auditcase" << "";
        QTest::newRow("小程序 by Enter") << 3 << int(Qt::Key_Return) << "/microprogram" << "";
        QTest::newRow("语音识别ASR") << 5 << 0 << "/asr" << "/api/asr/getListData";
        QTest::newRow("区块链函证") << 7 << 0 << "/blockchain" << "";
    }

    void routes()
    {
        QFETCH(int, cell);
        QFETCH(int, key);
        QFETCH(QString, route);
        QFETCH(QString, screenFetch);
        // The spy must exist before the click or key press, since a signal sent earlier would not
        // be counted.
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        QQuickItem *item = find(QStringLiteral("tool_%1").arg(cell));
        if (key) {
            // Space and Enter go to the item with the focus, so the cell gets it first, as if
            // reached by Tab.
            item->forceActiveFocus(Qt::TabFocusReason);
            m_screen->pressKey(key);
        } else {
            QVERIFY(m_screen->click(item));
        }
        // Waiting for exactly one push also catches a tool that navigates twice: the count would
        // pass 1 and the comparison below would see it.
        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(pushes.at(0).at(0).toString(), route);
        // The tool opens without a request of the home screen's; the screen it opens may load
        // its own list, sooner or later.
        for (const RecordedRequest &request : m_server->requests())
            QCOMPARE(request.path(), screenFetch);
    }

    void cellsAreReachedByTab()
    {
        // Qt Quick Controls sets visualFocus only for focus that came from the keyboard, so the
        // reason matters here. The Tab press then moves on to tool_1 with the same kind of focus.
        find("tool_0")->forceActiveFocus(Qt::TabFocusReason);
        m_screen->pressKey(Qt::Key_Tab);
        QVERIFY(find("tool_1")->hasActiveFocus());
        QCOMPARE(find("tool_1")->property("visualFocus").toBool(), true);
    }

    void webToolsWithAFreshToken_data()
    {
        // These are the three cells missing from routes_data() that open the browser instead of a
        // screen.
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("path");
        QTest::newRow("企业画像") << 2 << "/cloud-service/enterprise/home/no-layout?access_token=";
        QTest::newRow("文字识别OCR") << 4 << "/cloud-service/ocr/no-layout?access_token=";
        QTest::newRow("文本比对") << 6 << kTextDiff;
    }

    void webToolsWithAFreshToken()
    {
        QFETCH(int, cell);
        QFETCH(QString, path);
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        QVERIFY(m_screen->click(QStringLiteral("tool_%1").arg(cell)));
        QTRY_COMPARE(m_browser->urls.size(), 1);
        QCOMPARE(m_browser->urls.at(0).toString(), m_server->baseUrl() + path + "tok-fresh");
        // A fresh token is used as it stands: no request goes to the server, and no screen is
        // pushed on top of the home page.
        QCOMPARE(m_server->requestCount(), 0);
        QCOMPARE(pushes.count(), 0);
    }

    void webToolWithAStaleTokenSignsInOnce()
    {
        // Makes the token 5,001,001 ms old instead of the 1,000 ms set by init(), so the click has
        // to renew it before the address can be built.
        storeInt(Preferences::kTokenBegin, wallClockMilliseconds() - 5000001 - 1000);
        // Queued before the click, because the renewal request may arrive as soon as the click is
        // handled.
        m_server->enqueue(ScriptedReply::json(kAccepted));
        QVERIFY(m_screen->click("tool_6"));
        QTRY_COMPARE(m_browser->urls.size(), 1);
        QCOMPARE(m_browser->urls.at(0).toString(), m_server->baseUrl() + kTextDiff + "tok-new");
        // One request in all: the address opens with the token just received, without a second
        // sign-in.
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(m_server->requests().at(0).path(), "/api/client-info/generateAccessToken");
    }

    void webToolFailures_data()
    {
        QTest::addColumn<ScriptedReply>("renewal");
        QTest::addColumn<bool>("browserRefuses");
        QTest::addColumn<QString>("title"); // "" for no alert
        QTest::addColumn<QString>("content");
        // The server answers but says no, and the user is told. In the next row the reply itself
        // fails, with status 500, and nothing is shown.
        QTest::newRow("renewal refused") << ScriptedReply::json(R"({"success":false})") << false << "提示" << "系统登录失败";
        QTest::newRow("renewal fails in transport") << ScriptedReply::json(kAccepted, 500) << false << "" << "";
        // The failure text names the address without its query: the token stays out of it.
        QTest::newRow("browser refuses") << ScriptedReply::json(kAccepted) << true << "异常信息"
                                         << "Launch failed: %1/cloud-service/text-compare/no-layout";
    }

    void webToolFailures()
    {
        QFETCH(ScriptedReply, renewal);
        QFETCH(bool, browserRefuses);
        QFETCH(QString, title);
        QFETCH(QString, content);
        // With this start time the token counts as expired, so each row goes through a renewal
        // before anything can fail.
        storeInt(Preferences::kTokenBegin, -1);
        // A default reply rather than a queued one, because the test accepts one or more renewal
        // requests and each must get the same answer.
        m_server->setDefaultReply(renewal);
        if (browserRefuses)
            m_browser->refuseAll();
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QSignalSpy replies(sharedClient(), &DioUtil::requestEnded);
        QVERIFY(m_screen->click("tool_6"));
        QTRY_VERIFY(m_server->requestCount() >= 1);
        if (title.isEmpty()) {
            // The renewal's reply has been read and the sequence has gone as far as it goes.
            QTRY_COMPARE(replies.count(), m_server->requestCount());
            QCOMPARE(alerts.count(), 0);
        } else {
            QTRY_COMPARE(alerts.count(), 1);
            QCOMPARE(alerts.at(0).at(0).toString(), title);
            QCOMPARE(alerts.at(0).at(1).toString(), QString(content).replace("%1", m_server->baseUrl()));
        }
        // Holds for all rows: without a token nothing is launched, and an address that the browser
        // refuses is not added to the list.
        QCOMPARE(m_browser->urls.size(), 0);
    }

    void drawer()
    {
        openDrawer();
        QCOMPARE(textOf("drawerGreeting"), "欢迎 审计一部");
        const QStringList names{"drawerForensics", "drawerTheme", "drawerMakerSite", "drawerVersionCheck", "drawerAbout"};
        const QStringList labels{"移动取证", "切换主题", "访问Orvane", "检查版本", "关于"};
        // Scene coordinates make items with different parents comparable. Each entry must lie
        // strictly below the one before, so the lists above also fix the order on screen, starting
        // under the greeting.
        qreal previous = find("drawerGreeting")->mapToScene({0, 0}).y();
        for (int i = 0; i < names.size(); ++i) {
            QQuickItem *entry = find(names[i]);
            QVERIFY2(entry, qPrintable(names[i]));
            QCOMPARE(entry->property("text").toString(), labels[i]);
            const qreal y = entry->mapToScene({0, 0}).y();
            QVERIFY(y > previous);
            previous = y;
        }
        // From the right; the sign-out row 10 px above the bottom.
        const QQuickWindow *window = m_screen->window();
        QVERIFY(find("drawerGreeting")->mapToScene({0, 0}).x() > window->width() / 2);
        QQuickItem *signOut = find("drawerSignOut");
        QCOMPARE(signOut->property("text").toString(), "退出");
        // The bottom edge of the row is mapped, not its top, so the 10 px hold whatever the row's
        // height.
        QCOMPARE(signOut->mapToScene({0, signOut->height()}).y(), window->height() - 10.0);
        // Escape closes it.
        m_screen->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!find("drawerGreeting"));
    }

    void greetingIsReadOnEveryOpening()
    {
        // A state that has not loaded yet gives a default name; load() replaces it a little later,
        // hence the waiting comparison.
        NavDrawerState state;
        QCOMPARE(state.userName(), "未命名");
        state.load();
        QTRY_COMPARE(state.userName(), "审计一部");

        // Blocks until the name is really gone. The home screen was loaded while it was still
        // stored, so an empty greeting proves that the drawer reads it on opening; it also shows
        // that a missing name gives empty text, not the default.
        QCoro::waitFor(Preferences::instance()->removeUserName());
        openDrawer();
        QTRY_COMPARE(textOf("drawerGreeting"), "欢迎 ");
    }

    void userInformation()
    {
        openDrawer();
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QVERIFY(m_screen->click("drawerGreeting"));
        QTRY_COMPARE(alerts.count(), 1);
        // The alert signal carries the title, the text and the picture's address, in that order.
        QCOMPARE(alerts.at(0).at(0).toString(), "用户信息");
        QCOMPARE(alerts.at(0).at(1).toString(), "用户名: 审计一部\n登录名: svc-login\n客户ID: cid-9\n简介: desc");
        QVERIFY(alerts.at(0).at(2).toUrl().toString().endsWith("/Tallyra/Home/assets/favicon.ico"));
        QTRY_VERIFY(find("alertImage"));
        QCOMPARE(find("alertImage")->width(), 40.0);
    }

    void themeSwitchKeepsTheDrawerOpen()
    {
        openDrawer();
        // Kept to compare at the end: the same object shows that switching the theme did not
        // rebuild or replace the screen.
        QQuickItem *home = m_screen->currentScreen();
        QVERIFY(m_screen->click("drawerTheme"));
        // Read without waiting, so the switch must have taken effect by the time the click
        // returns.
        QCOMPARE(ScreenHarness::evaluateIn(home, "ThemeModel.themeName").toString(), "dark");
        QVERIFY(find("drawerGreeting"));
        QVERIFY(m_screen->click("drawerTheme"));
        QCOMPARE(ScreenHarness::evaluateIn(home, "ThemeModel.themeName").toString(), "light");
        QCOMPARE(m_screen->currentScreen(), home);
    }

    void otherEntries()
    {
        openDrawer();
        QVERIFY(m_screen->click("drawerMakerSite"));
        QTRY_COMPARE(m_browser->urls.size(), 1);
        QCOMPARE(m_browser->urls.at(0).toString(), m_server->baseUrl() + "/maker");

        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        // Clicked without opening the drawer again: the maker site entry leaves it open, while
        // this one closes it.
        QVERIFY(m_screen->click("drawerForensics"));
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(pushes.at(0).at(0).toString(), "/forensics");
        QTRY_VERIFY(!find("drawerGreeting"));
    }

    void versionCheck_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("alert");   // "" for none
        QTest::addColumn<QString>("confirm"); // "" for none
        QTest::newRow("newer build") << ScriptedReply::json(manifest(117)) << ""
                                     << "Tallyra应用有新的版本(117)，是否要下载更新？\n\n1. 更快\n2. 更稳";
        // The running build is 116. A manifest with 117 leads to the question, 116 to the notice
        // that all is up to date, and "117" as text to that same notice, since it does not count
        // as a newer number.
        QTest::newRow("same build") << ScriptedReply::json(manifest(116)) << "应用已经是最新版本" << "";
        QTest::newRow("version as text") << ScriptedReply::json(manifest("117")) << "应用已经是最新版本" << "";
        // A missing manifest, or one not served as JSON, ends the check without a word; both
        // counts must then be 0.
        QTest::newRow("manifest missing") << ScriptedReply::json("{}", 404) << "" << "";
        QTest::newRow("manifest served as text") << ScriptedReply::text(manifest(117)) << "" << "";
    }

    void versionCheck()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, alert);
        QFETCH(QString, confirm);
        m_server->enqueue(reply);
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        QSignalSpy confirms(Feedback::instance(), &Feedback::confirmRequested);
        // The reply count is the sign that the check is over. Without it, the rows that expect no
        // dialog would pass before the reply had even arrived.
        QSignalSpy replies(sharedClient(), &DioUtil::requestEnded);
        openDrawer();
        QVERIFY(m_screen->click("drawerVersionCheck"));
        QTRY_COMPARE(m_server->requestCount(), 1);
        QCOMPARE(m_server->requests().at(0).path(), "/assets/version.json");
        // The check has read the manifest and shown whatever it shows.
        QTRY_COMPARE(replies.count(), 1);
        QCOMPARE(alerts.count(), alert.isEmpty() ? 0 : 1);
        QCOMPARE(confirms.count(), confirm.isEmpty() ? 0 : 1);
        if (!alert.isEmpty()) {
            QCOMPARE(alerts.at(0).at(0).toString(), "提示");
            QCOMPARE(alerts.at(0).at(1).toString(), alert);
        }
        if (!confirm.isEmpty())
            QCOMPARE(confirms.at(0).at(1).toString(), confirm);
    }

    void updateOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QByteArray>("downloadurl");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("accept");
        QTest::newRow("https, accepted") << QByteArray("https://dl.example/tallyra-117.apk") << true << true;
        QTest::newRow("https, declined") << QByteArray("https://dl.example/tallyra-117.apk") << false << false;
        // This address and the next are accepted by the user and still must not open; only the
        // declined row tests the answer itself.
        QTest::newRow("file address") << QByteArray("file:///tmp/tallyra.sh") << false << true;
        QTest::newRow("script address") << QByteArray("javascript:alert(1)") << false << true;
    }

    void updateOpensOnlyWebAddresses()
    {
        QFETCH(QByteArray, downloadurl);
        QFETCH(bool, opened);
        QFETCH(bool, accept);
        // Build 120 is newer than the running 116, so the question appears in every row, and only
        // the address and the answer decide what follows.
        m_server->enqueue(ScriptedReply::json(manifest(120, QString::fromLatin1(downloadurl))));
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        openDrawer();
        QVERIFY(m_screen->click("drawerVersionCheck"));
        QTRY_VERIFY(m_screen->isOpen("confirmDialog"));
        QVERIFY(m_screen->click(accept ? "confirmOk" : "confirmCancel"));
        // Gone from the tree: its answer has been handed on, and any launch it started has
        // had its turn of the event loop.
        QTRY_VERIFY(!m_screen->findObject("confirmDialog"));
        QVERIFY(waitForNextLoopTurn());
        // Checked after the extra turn of the event loop, so a launch that was merely late would
        // still be noticed.
        QCOMPARE(m_browser->urls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(m_browser->urls.at(0), QUrl(QString::fromLatin1(downloadurl)));
        QCOMPARE(alerts.count(), 0); // failures here are silent
    }

    void aboutBoxAndLicences()
    {
        openDrawer();
        QVERIFY(m_screen->click("drawerAbout"));
        // The drawer closes first; the box follows 200 ms later.
        QVERIFY(!find("aboutName"));
        QTRY_VERIFY(!find("drawerGreeting"));
        QTRY_VERIFY(find("aboutName"));
        QCOMPARE(textOf("aboutName"), "Tallyra");
        QCOMPARE(textOf("aboutVersion"), "Tallyra移动端应用 (桌面版) \n(build: 116)");
        QVERIFY(!textOf("aboutCopyright").isEmpty());
        QCOMPARE(find("aboutIcon")->width(), 48.0);
        QCOMPARE(find("aboutIcon")->height(), 48.0);
        // The labels come through the program's localization, in Chinese.
        QCOMPARE(textOf("aboutClose"), "关闭");
        QCOMPARE(textOf("aboutLicenses"), "查看许可证");

        // Escape closes it.
        m_screen->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!find("aboutName"));

        // Escape has closed the box, so the way to the licences starts from the drawer again.
        openDrawer();
        QVERIFY(m_screen->click("drawerAbout"));
        QTRY_VERIFY(m_screen->isOpen("aboutBox"));
        QVERIFY(m_screen->click("aboutLicenses"));
        QTRY_VERIFY(m_screen->isShowing("licensePage"));
        // Opening the licence page also has to take the box away, or it would still lie over the
        // page.
        QTRY_VERIFY(!find("aboutName"));
        QCOMPARE(textOf("titleLabel"), "许可证");
        // Each component's text opens under its name.
        QVERIFY(!find("licenseText_QCoro"));
        QVERIFY(m_screen->click("license_QCoro"));
        // The accented letter also shows that the licence text was decoded properly.
        QTRY_VERIFY(textOf("licenseText_QCoro").contains("Daniel Vrátil"));

        QVERIFY(m_screen->click("backButton"));
        QTRY_VERIFY(m_screen->isShowing("homePage"));
    }

    // The licence page opens with the keyboard on its first section, Enter opens a section, and
    // the keys that go back leave the page.
    void licencePageFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
        // The modifiers travel as plain integers in the data table and are turned back into Qt
        // flags when the key is pressed.
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0;
    }

    void licencePageFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        openDrawer();
        QVERIFY(m_screen->click("drawerAbout"));
        QTRY_VERIFY(m_screen->isOpen("aboutBox"));
        QVERIFY(m_screen->click("aboutLicenses"));
        QTRY_VERIFY(m_screen->isShowing("licensePage"));
        QTRY_VERIFY(find("license_Qt")->hasActiveFocus());
        // Opens the focused first section, so the key that follows is tried with a section open:
        // it must leave the page, not just close the section.
        m_screen->pressKey(Qt::Key_Return);
        QTRY_VERIFY(find("licenseText_Qt"));
        m_screen->pressKey(key, Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(m_screen->isShowing("homePage"));
    }

    void aboutCloseButton()
    {
        openDrawer();
        QVERIFY(m_screen->click("drawerAbout"));
        QTRY_VERIFY(m_screen->isOpen("aboutBox"));
        QVERIFY(m_screen->click("aboutClose"));
        QTRY_VERIFY(!find("aboutName"));
        QVERIFY(m_screen->isShowing("homePage"));
    }

    void licenceTexts()
    {
        LicenseModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList packages;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            packages << model.data(index, LicenseModel::PackageNameRole).toString();
            // The length tells a whole licence from an empty or missing text; even the shortest
            // has more than 500 characters.
            QVERIFY(model.data(index, LicenseModel::LicenseTextRole).toString().size() > 500);
        }
        // Fixes the order too, which the two lookups below rely on: row 0 is Qt and row 3 the
        // WenQuanYi font.
        QCOMPARE(packages, (QStringList{"Qt", "QCoro", "QtKeychain", "WenQuanYi Micro Hei", "Material Icons", "md4c", "cpp-httplib"}));
        QVERIFY(model.data(model.index(0, 0), LicenseModel::LicenseTextRole).toString().contains("GNU LESSER GENERAL PUBLIC LICENSE"));
        // The font's licence must include its exception for documents, not just the general
        // licence text.
        QVERIFY(model.data(model.index(3, 0), LicenseModel::LicenseTextRole).toString().contains("As a special exception, if you create a document which uses this font"));
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void signOut()
    {
        QFETCH(bool, confirm);
        // Read before anything is clicked, because init() stores a time that depends on the clock;
        // signing out must leave it unchanged.
        const qint64 tokenBegin = storedInt(Preferences::kTokenBegin);
        QSignalSpy confirms(Feedback::instance(), &Feedback::confirmRequested);
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        openDrawer();
        QVERIFY(m_screen->click("drawerSignOut"));
        QTRY_COMPARE(confirms.count(), 1);
        QCOMPARE(confirms.at(0).at(1).toString(), "您是否要退出Tallyra应用？");
        QTRY_VERIFY(m_screen->isOpen("confirmDialog"));
        QVERIFY(m_screen->click(confirm ? "confirmOk" : "confirmCancel"));
        if (confirm) {
            QTRY_VERIFY(m_screen->isShowing("loginScreen"));
            // Confirming goes through the root route, and with the account cleared that ends at
            // the login screen. By then the drawer has to be gone as well.
            QCOMPARE(pushes.at(0).at(0).toString(), "/");
            QVERIFY(!find("drawerGreeting"));
        } else {
            // Gone from the tree: its answer has been handed on.
            QTRY_VERIFY(!m_screen->findObject("confirmDialog"));
            QCOMPARE(pushes.count(), 0);
            // Cancelling closes only the question; the drawer under it stays open and no route is
            // pushed.
            QVERIFY(find("drawerGreeting"));
        }
        // Signing out clears the user name, the token and the password. The login name,
        // description, client ID and token time survive it, and after cancelling all seven values
        // are as before.
        QCOMPARE(stored(Preferences::kUserName), confirm ? "" : "审计一部");
        QCOMPARE(stored(Preferences::kToken), confirm ? "" : "tok-fresh");
        QCOMPARE(stored(Preferences::kPassword), confirm ? "" : "pw");
        QCOMPARE(stored(Preferences::kLoginName), "svc-login");
        QCOMPARE(stored(Preferences::kDescription), "desc");
        QCOMPARE(stored(Preferences::kClientId), "cid-9");
        QCOMPARE(storedInt(Preferences::kTokenBegin), tokenBegin);
    }
};

// The moc file is included at the end because the Q_OBJECT class is declared in this source file,
// and its generated code needs to see that declaration.
SCREEN_TEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
