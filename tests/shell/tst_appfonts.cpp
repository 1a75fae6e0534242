// Runs where the system's copy of the icon font is hidden (see CMakeLists.txt): the screens must
// draw their icons from the font in the program's resources.
#include "appfonts.h"
#include "deployment.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testpreferences.h"
#include "testserver.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

// The faces that draw text in font, with the number of glyphs each draws.
QList<std::pair<QString, qsizetype>> glyphsOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<std::pair<QString, qsizetype>> faces;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs)
        faces.append({run.rawFont().familyName(), run.glyphIndexes().size()});
    return faces;
}

void collectIcons(QQuickItem *item, QList<QQuickItem *> &icons)
{
    if (!item || !item->isVisible())
        return;
    if (item->property("font").value<QFont>().family() == AppFonts::kIconFamily)
        icons.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectIcons(child, icons);
}

} // namespace

class TestAppFonts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void iconFontComesFromTheResources()
    {
        QFontDatabase::removeAllApplicationFonts();
        // Without this the check below would prove nothing.
        QVERIFY2(!QFontDatabase::families().contains(AppFonts::kIconFamily),
                 "the system's copy of the icon font is visible to this test");

        QVERIFY(AppFonts::registerIconFont());
        QVERIFY(QFontDatabase::families().contains(AppFonts::kIconFamily));
        QFont font(AppFonts::kIconFamily);
        font.setPixelSize(24);
        // A ligature: the whole name is one glyph of the icon font, not ten letters.
        const QList<std::pair<QString, qsizetype>> expected{{AppFonts::kIconFamily, 1}};
        QCOMPARE(glyphsOf(QStringLiteral("arrow_back"), font), expected);
    }

    // Latin letters keep the system's face; Chinese ones come from a face of the list (this
    // machine has at least one: the TEST command installs WenQuanYi Micro Hei).
    void chineseTextUsesTheCjkList()
    {
        const QStringList cjk = AppFonts::cjkFamilies();
        const QFont before = QGuiApplication::font();
        AppFonts::applyCjkFallbacks();
        const QFont font = QGuiApplication::font();
        QGuiApplication::setFont(before);

        const QList<std::pair<QString, qsizetype>> latin = glyphsOf(QStringLiteral("Tallyra"), font);
        QCOMPARE(latin.size(), 1);
        QVERIFY2(!cjk.contains(latin.first().first), qPrintable(latin.first().first));
        const QList<std::pair<QString, qsizetype>> chinese = glyphsOf(QStringLiteral("审计案例"), font);
        QCOMPARE(chinese.size(), 1);
        QVERIFY2(cjk.contains(chinese.first().first), qPrintable(chinese.first().first));
    }

    // The program's own start: no fonts until the screen after the splash screen is pushed.
    void screenIconsAreGlyphs()
    {
        QFontDatabase::removeAllApplicationFonts();
        QGuiApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        QVERIFY(!QGuiApplication::font().families().contains(AppFonts::cjkFamilies().first()));

        TestServer server;
        QVERIFY(server.listen());
        Deployment::Settings settings;
        settings.saasBaseUrl = server.baseUrl();
        settings.cloudSiteBaseUrl = server.baseUrl();
        Deployment::setSettings(settings);
        useFreshPreferences(m_dir);
        // A stored account: the splash screen leads to the home screen.
        store(Preferences::kUserName, QStringLiteral("审计一部"));
        store(Preferences::kToken, QStringLiteral("tok-fresh"));

        ScreenHarness screen;
        QVERIFY(screen.load());
        QTRY_VERIFY(screen.isShowing(QStringLiteral("homePage")));
        QVERIFY(screen.click(QStringLiteral("drawerButton")));
        QTRY_COMPARE(screen.findObject(QStringLiteral("navDrawer"))->property("position").toReal(), 1.0);

        QList<QQuickItem *> icons;
        collectIcons(screen.window()->contentItem(), icons);
        QVERIFY(icons.size() > 1); // the title bar's and the drawer's
        for (QQuickItem *icon : std::as_const(icons)) {
            const QString name = icon->property("text").toString();
            const QList<std::pair<QString, qsizetype>> expected{{AppFonts::kIconFamily, 1}};
            QVERIFY2(glyphsOf(name, icon->property("font").value<QFont>()) == expected, qPrintable(name));
        }
        QVERIFY(QGuiApplication::font().families().contains(AppFonts::cjkFamilies().first()));
        screen.screenshot(QStringLiteral("icons-from-resources"));
        finishPreferences();
    }
};

SCREEN_TEST_MAIN(TestAppFonts)
#include "tst_appfonts.moc"
