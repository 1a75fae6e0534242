/*
 * Drives two partner pages of the program through its real screens and checks what they show and
 * which address they hand to the browser. For each test function, init starts a local server,
 * points the deployment settings at it, replaces the system browser with a UrlCatcher and only
 * then loads the screen; cleanup takes this down again. Page tests start at the login screen and
 * push a route, then read items by object name. The server's request count and the catcher's list
 * together tell a page's own traffic from addresses it opens.
 */
#include "deployment.h"
#include "feedback.h"
#include "navigator.h"
#include "partnerlinks.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpreferences.h"
#include "testserver.h"
#include "thememodel.h"
#include "urlcatcher.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

class TestPartnerPages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestServer *m_server = nullptr;
    ScreenHarness *m_screen = nullptr;
    UrlCatcher *m_browser = nullptr;

    QString textOf(const QString &name) const
    {
        // A missing item reads as an empty string, so a comparison with expected text fails
        // instead of dereferencing null.
        QQuickItem *item = m_screen->find(name);
        return item ? item->property("text").toString() : QString();
    }

    void openPage(const QString &route, const QString &objectName)
    {
        QTRY_VERIFY(m_screen->isShowing("loginScreen"));
        Navigator::instance()->push(route);
        QTRY_VERIFY(m_screen->isShowing(objectName));
    }

private Q_SLOTS:
    void init()
    {
        m_server = new TestServer(this);
        QVERIFY(m_server->listen());
        // The base URLs come from the server, so it has to be listening first, and the settings
        // are in place before the screen loads.
        Deployment::Settings settings;
        settings.saasBaseUrl = m_server->baseUrl();
        settings.cloudSiteBaseUrl = m_server->baseUrl();
        settings.partnerConfirmUrl = "https://confirm.dovrelle.example/app/#/home?from=tallyra";
        Deployment::setSettings(settings);
        m_browser = new UrlCatcher(this);
        useFreshPreferences(m_dir);
        m_screen = new ScreenHarness(this);
        QVERIFY(m_screen->load());
    }

    void cleanup()
    {
        finishPreferences();
        // The test object outlives every test function, so parentage alone would keep these alive
        // into the next one. The screen goes before the catcher and server it uses.
        delete m_screen;
        m_screen = nullptr;
        delete m_browser;
        m_browser = nullptr;
        delete m_server;
        m_server = nullptr;
    }

    void transferUrl_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("hash route") << "https://confirm.example/#/home"
                                    << QByteArray("https%3A%2F%2Fconfirm.example%2F%23%2Fhome");
        // An unescaped & would end the value early, leaving "to" as "a b?c=d".
        QTest::newRow("query delimiters") << "a b?c=d&e+f" << QByteArray("a%20b%3Fc%3Dd%26e%2Bf");
        QTest::newRow("marks left alone") << "-_.!~*'()" << QByteArray("-_.!~*'()");
        // Each character is three UTF-8 bytes: 函 gives E5 87 BD and 证 gives E8 AF 81.
        QTest::newRow("non-ASCII as UTF-8") << "函证" << QByteArray("%E5%87%BD%E8%AF%81");
    }

    void transferUrl()
    {
        QFETCH(QString, destination);
        QFETCH(QByteArray, encoded);
        const QUrl url = PartnerLinks::transferUrl("https://www.tallyra.example", destination);
        QCOMPARE(url.toEncoded(), "https://www.tallyra.example/transfer.html?to=" + encoded);
        QCOMPARE(QUrlQuery(url).queryItemValue("to", QUrl::FullyDecoded), destination);
    }

    void biMa()
    {
        openPage("/blockchain", "biMaPage");
        QCOMPARE(textOf("titleLabel"), "Dovrelle");
        QCOMPARE(textOf("biMaWebButton"), "进入网页版");
        QVERIFY(m_screen->find("biMaImage"));
        // The page itself opens no connection.
        QCOMPARE(m_server->requestCount(), 0);

        QVERIFY(m_screen->click("biMaWebButton"));
        QTRY_COMPARE(m_browser->urls.size(), 1);
        // The # and ? of the confirm address must arrive escaped; a bare # would start the outer
        // URL's fragment and cut the route out of "to".
        QCOMPARE(m_browser->urls.at(0).toEncoded(),
                 m_server->baseUrl().toUtf8()
                     + "/transfer.html?to=https%3A%2F%2Fconfirm.dovrelle.example%2Fapp%2F%23%2Fhome%3Ffrom%3Dtallyra");
        QCOMPARE(m_server->requestCount(), 0);

        QVERIFY(m_screen->click("backButton"));
        QTRY_VERIFY(m_screen->isShowing("loginScreen"));
    }

    void biMaLaunchFailure()
    {
        openPage("/blockchain", "biMaPage");
        // Handlers now name a slot UrlCatcher lacks, so the call fails and the launch counts as
        // failed.
        m_browser->refuseAll();
        QSignalSpy alerts(Feedback::instance(), &Feedback::alertRequested);
        m_screen->find("biMaWebButton")->forceActiveFocus(Qt::TabFocusReason);
        m_screen->pressKey(Qt::Key_Return);
        QTRY_COMPARE(alerts.count(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), "异常信息");
        // The expected message stops at the path, without the "to" query.
        QCOMPARE(alerts.at(0).at(1).toString(), "Launch failed: " + m_server->baseUrl() + "/transfer.html");
    }

    void pagesStayWhiteInTheDarkTheme()
    {
        openPage("/blockchain", "biMaPage");
        // The page is already open when the theme changes, so this covers live bindings too.
        QQuickItem *page = m_screen->currentScreen();
        ThemeModel::instance()->toggleTheme();
        QCOMPARE(ThemeModel::instance()->themeName(), "dark");
        QCOMPARE(ScreenHarness::evaluateIn(page, "background.color").value<QColor>(), QColor(Qt::white));
        // Legible on white: the content keeps the light theme's dark text.
        const QColor label = ScreenHarness::evaluateIn(m_screen->find("biMaWebButton"), "Material.theme").toInt() == 0 ? Qt::black : Qt::white;
        // The label is black only if Material.theme read 0, which is Material.Light.
        QCOMPARE(label, QColor(Qt::black));
    }

    void microProgram()
    {
        openPage("/microprogram", "microProgramPage");
        QCOMPARE(textOf("titleLabel"), "Tallyra小程序");
        QQuickItem *image = m_screen->find("microProgramImage");
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QVERIFY(m_screen->click("backButton"));
        QTRY_VERIFY(m_screen->isShowing("loginScreen"));
    }
};

SCREEN_TEST_MAIN(TestPartnerPages)
#include "tst_partnerpages.moc"
