#include "fakeservices.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpreferences.h"
#include "urlcatcher.h"

#include <feedback.h>
#include <thememodel.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The program from the keyboard alone, as a user without a pointer goes through it: sign in,
// open each tool, search, open a document and go back, the evidence screens, the drawer, the
// theme, the About box. Nothing here uses the pointer.
class TestKeyboardWalk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    FakeServices m_services;
    ScreenHarness *m_screens = nullptr;
    UrlCatcher *m_browser = nullptr;

    QQuickItem *focusItem() const { return m_screens->window()->activeFocusItem(); }

    // The objectName of the focused item, or of its nearest named ancestor.
    QString focusName() const
    {
        for (QQuickItem *item = focusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return QStringLiteral("<nothing>");
    }

    bool focusOn(const QString &name) const
    {
        return QTest::qWaitFor([&] {
            QQuickItem *item = m_screens->find(name);
            return item && item->hasActiveFocus();
        });
    }

    // Tabs forward until the item named `name` has the focus, as a user looks for a control.
    bool tabTo(const QString &name)
    {
        if (!QTest::qWaitFor([&] { return m_screens->find(name) != nullptr; }))
            return false;
        for (int presses = 0; presses < 60; ++presses) {
            QQuickItem *item = m_screens->find(name);
            if (item && item->hasActiveFocus())
                return true;
            m_screens->pressKey(Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        qWarning("Tab never reached %s; the focus is on %s", qPrintable(name), qPrintable(focusName()));
        return false;
    }

    bool showing(const QString &screen) const
    {
        return QTest::qWaitFor([&] { return m_screens->isShowing(screen); });
    }

    bool overlayGone() const
    {
        return QTest::qWaitFor([this] { return Feedback::instance()->overlay() == Feedback::None; });
    }

    struct Tool {
        int tile;
        Qt::Key openKey;
        const char *screen; // "" for a web tool
        const char *firstControl;
        const char *leave;  // a key name, or "返回" for Enter on the back arrow
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_services.listen());
        Deployment::setSettings(m_services.settings());
        m_browser = new UrlCatcher(this);
        useFreshPreferences(m_dir);
        if (ThemeModel::instance()->themeName() != QLatin1String("light"))
            ThemeModel::instance()->toggleTheme();
        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
    }

    void cleanupTestCase()
    {
        finishPreferences();
        delete m_screens;
        m_screens = nullptr;
    }

    // One walk from the login screen to the About box, the keyboard alone.
    void keyboardOnlyWalk()
    {
        signIn();
        if (QTest::currentTestFailed())
            return;
        searchTheLawsAndReadADocument();
        if (QTest::currentTestFailed())
            return;
        const Tool tools[] = {
            {1, Qt::Key_Space, "caseList", "searchField", "Alt+Left"},
            {2, Qt::Key_Return, "", "", ""},
            {3, Qt::Key_Return, "microProgramPage", "backButton", "返回"},
            {4, Qt::Key_Space, "", "", ""},
            {5, Qt::Key_Return, "asrIndex", "searchField", "Escape"},
            {6, Qt::Key_Return, "", "", ""},
            {7, Qt::Key_Enter, "biMaPage", "biMaWebButton", "Backspace"},
        };
        for (const Tool &tool : tools) {
            openAndLeave(tool);
            if (QTest::currentTestFailed())
                return;
        }
        evidenceCollection();
        if (QTest::currentTestFailed())
            return;
        drawerThemeAndAbout();
    }

private:
    void signIn()
    {
        QVERIFY(showing("loginScreen"));
        QVERIFY(focusOn("loginNameField"));
        m_screens->typeText(FakeServices::kName);
        m_screens->pressKey(Qt::Key_Tab);
        QVERIFY(focusOn("loginPasswordField"));
        m_screens->typeText(FakeServices::kPassword);
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(showing("homePage"));
        QVERIFY(focusOn("tool_0"));
    }

    void searchTheLawsAndReadADocument()
    {
        QVERIFY(tabTo("tool_0"));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(showing("lawList"));
        QVERIFY(focusOn("searchField"));
        // The first page is in before the search starts: a reply that arrives later wins.
        QTRY_COMPARE_WITH_TIMEOUT(m_screens->propertyOf("documentTotal", "text").toString(), QString("共120条"), 30000);
        QVERIFY(overlayGone());
        m_screens->typeText(QStringLiteral("审计"));
        m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_screens->propertyOf("documentTotal", "text").toString(), QString("共3条"), 30000);
        QVERIFY(overlayGone());
        QVERIFY(tabTo("documentList"));
        m_screens->pressKey(Qt::Key_Down);
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(showing("mdDocDetail"));
        QVERIFY(focusOn("mdDocText"));
        QCOMPARE(m_screens->propertyOf("titleLabel", "text").toString(), QString("审计#1"));
        m_screens->pressKey(Qt::Key_Escape);
        QVERIFY(showing("lawList"));
        QVERIFY(focusOn("documentList"));
        m_screens->pressKey(Qt::Key_Escape);
        QVERIFY(showing("homePage"));
        QVERIFY(focusOn("tool_0"));
    }

    // A tool opens from its tile with Enter or Space and is left again with a key that goes
    // back, or with Enter on "返回"; a web tool opens in the browser and leaves the grid as it was.
    void openAndLeave(const Tool &tool)
    {
        const QString screen = QString::fromUtf8(tool.screen);
        const QString firstControl = QString::fromUtf8(tool.firstControl);
        const QString leave = QString::fromUtf8(tool.leave);
        const QString name = QStringLiteral("tool_%1").arg(tool.tile);
        const qsizetype opened = m_browser->urls.size();
        QVERIFY(tabTo(name));
        m_screens->pressKey(tool.openKey);
        if (screen.isEmpty()) {
            QTRY_COMPARE(m_browser->urls.size(), opened + 1);
            QVERIFY(m_screens->isShowing("homePage"));
            QVERIFY(focusOn(name));
            return;
        }
        QVERIFY2(showing(screen), qPrintable(screen));
        QVERIFY2(focusOn(firstControl), qPrintable(screen + ": " + focusName()));
        QVERIFY(overlayGone());
        if (leave == QLatin1String("返回")) {
            m_screens->pressKey(Qt::Key_Return);
        } else if (leave == QLatin1String("Alt+Left")) {
            m_screens->pressKey(Qt::Key_Left, Qt::AltModifier);
        } else {
            m_screens->pressKey(leave == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Backspace);
        }
        QVERIFY(showing("homePage"));
        QVERIFY(focusOn(name));
    }

    // The evidence screens, from the drawer's "移动取证" to a working paper and back.
    void evidenceCollection()
    {
        // A returning user: the address is stored. The screen fills its fields from the store
        // once read, replacing anything typed before, and then puts the keyboard on the first
        // empty field; a user types once the address is there.
        store(Preferences::kHost, m_services.platformAddress());
        QVERIFY(tabTo("drawerButton"));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(focusOn("drawerGreeting"));
        QVERIFY(tabTo("drawerForensics"));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(showing("forensicsConfig"));
        QTRY_COMPARE(m_screens->propertyOf("hostField", "text").toString(), m_services.platformAddress());
        QVERIFY(focusOn("userField"));
        m_screens->typeText(FakeServices::kPlatformUser);
        m_screens->pressKey(Qt::Key_Tab);
        QVERIFY(focusOn("passwordField"));
        m_screens->typeText(FakeServices::kPlatformPassword);
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(showing("projectList"));
        QTRY_VERIFY_WITH_TIMEOUT(m_screens->find("projectRow0"), 10000);
        QVERIFY(focusOn("projectRow0"));
        QVERIFY(overlayGone());
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(showing("draftList"));
        QVERIFY(focusOn("draftRow0"));
        m_screens->pressKey(Qt::Key_Space);
        QVERIFY(showing("draftView"));
        QVERIFY(focusOn("statementField"));
        for (const QString &screen : {"draftList", "projectList", "forensicsConfig", "homePage"}) {
            m_screens->pressKey(Qt::Key_Escape);
            QVERIFY2(showing(screen), qPrintable(screen));
        }
    }

    void drawerThemeAndAbout()
    {
        QVERIFY(tabTo("drawerButton"));
        m_screens->pressKey(Qt::Key_Return);
        QVERIFY(focusOn("drawerGreeting"));
        // Escape closes the drawer; it opens again from the same button.
        m_screens->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!m_screens->findVisibleObject("navDrawer"));
        QVERIFY(focusOn("drawerButton"));
        m_screens->pressKey(Qt::Key_Space);
        QVERIFY(focusOn("drawerGreeting"));

        QVERIFY(tabTo("drawerTheme"));
        m_screens->pressKey(Qt::Key_Return);
        QTRY_COMPARE(ThemeModel::instance()->themeName(), QString("dark"));
        QVERIFY(m_screens->findVisibleObject("navDrawer")); // the drawer stays open

        QVERIFY(tabTo("drawerAbout"));
        m_screens->pressKey(Qt::Key_Return);
        QTRY_VERIFY(!m_screens->findVisibleObject("navDrawer"));
        QVERIFY(focusOn("aboutClose"));
        QCOMPARE(m_screens->propertyOf("aboutName", "text").toString(), QString("Tallyra"));
        m_screens->pressKey(Qt::Key_Return);
        QTRY_VERIFY(!m_screens->findVisibleObject("aboutBox"));
        QVERIFY(m_screens->isShowing("homePage"));
        ThemeModel::instance()->toggleTheme();
    }
};

SCREEN_TEST_MAIN(TestKeyboardWalk)
#include "tst_keyboardwalk.moc"
