#include "screenharness.h"
#include "screentestmain.h"
#include "windowplacement.h"

#include <QFile>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Screen = WindowPlacement::Screen;
using Placement = WindowPlacement::Placement;

Q_DECLARE_METATYPE(WindowPlacement::Screen)

namespace {
// A laptop with a panel at the bottom, and a larger monitor to its right.
const Screen kLaptop {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
const Screen kMonitor {QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1440)};
} // namespace

// The window reopens as it was left on the same screens, and on the primary screen when the
// monitor it was on is gone. The screens are given to the placement; the window is the real one.
class TestWindowPlacement : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_ini;
    QList<Screen> m_screens;

    WindowPlacement *placement(QObject *parent)
    {
        return new WindowPlacement(new QSettings(m_ini, QSettings::IniFormat), [this] { return m_screens; }, parent);
    }

private Q_SLOTS:
    void init()
    {
        m_ini = m_dir.filePath(QStringLiteral("Tallyra.ini"));
        QFile::remove(m_ini);
        m_screens = {kLaptop, kMonitor};
    }

    void fitted_data()
    {
        QTest::addColumn<QList<Screen>>("screens");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("expected");
        const QList<Screen> both {kLaptop, kMonitor};
        const QList<Screen> laptop {kLaptop};
        QTest::newRow("on the primary") << laptop << QRect(100, 80, 1000, 700) << QRect(100, 80, 1000, 700);
        QTest::newRow("on the monitor") << both << QRect(2100, 200, 1000, 700) << QRect(2100, 200, 1000, 700);
        QTest::newRow("across both") << both << QRect(1500, 100, 1000, 700) << QRect(1500, 100, 1000, 700);
        QTest::newRow("monitor gone") << laptop << QRect(2100, 200, 1000, 700) << QRect(460, 170, 1000, 700);
        QTest::newRow("monitor gone, larger than the laptop")
            << laptop << QRect(2000, 0, 2400, 1400) << QRect(0, 0, 1920, 1040);
        QTest::newRow("title above every screen") << laptop << QRect(100, -300, 800, 600) << QRect(560, 220, 800, 600);
        QTest::newRow("title under the panel") << laptop << QRect(100, 1030, 800, 600) << QRect(560, 220, 800, 600);
        QTest::newRow("mostly off to the left, title reachable")
            << laptop << QRect(-850, 100, 1000, 700) << QRect(-850, 100, 1000, 700);
        QTest::newRow("only a sliver on screen") << laptop << QRect(-990, 100, 1000, 700) << QRect(460, 170, 1000, 700);
    }

    void fitted()
    {
        QFETCH(QList<Screen>, screens);
        QFETCH(QRect, saved);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::fitted({saved, true}, screens), (Placement {expected, true}));
    }

    // The setup is the set of screens, whichever of them is primary.
    void setupName()
    {
        QCOMPARE(WindowPlacement::setupName({kLaptop, kMonitor}), WindowPlacement::setupName({kMonitor, kLaptop}));
        QVERIFY(WindowPlacement::setupName({kLaptop}) != WindowPlacement::setupName({kLaptop, kMonitor}));
    }

    // First start at today's size; moved to the monitor and closed; reopened there; reopened
    // on the laptop once the monitor is gone; and the monitor's place again when it is back.
    void savedAndRestoredAcrossScreens()
    {
        WindowPlacement *first = placement(this);
        QVERIFY(first->initialProperties().isEmpty());
        {
            ScreenHarness screens;
            QVERIFY(screens.load(first->initialProperties()));
            QQuickWindow *window = screens.window();
            QCOMPARE(window->size(), QSize(1100, 760));
            first->track(window);
            window->setGeometry(2100, 200, 1000, 700);
            QTRY_COMPARE(window->geometry(), QRect(2100, 200, 1000, 700));
            window->close();
        }
        delete first;
        // The settings file holds the access token too: it stays the owner's alone. (Windows keeps
        // a file's rights in its access list, which these flags do not show.)
#if !defined(Q_OS_WIN)
        QCOMPARE(QFile::permissions(m_ini) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
#endif

        const auto reopened = [this](const QRect &expected) {
            WindowPlacement *next = placement(this);
            ScreenHarness screens;
            if (!screens.load(next->initialProperties()))
                return false;
            const bool placed = QTest::qWaitFor([&] { return screens.window()->geometry() == expected; });
            if (!placed)
                qWarning() << "window at" << screens.window()->geometry() << "expected" << expected;
            screens.screenshot(QStringLiteral("windowplacement-%1x%2").arg(expected.x()).arg(expected.y()));
            delete next;
            return placed;
        };
        QVERIFY(reopened(QRect(2100, 200, 1000, 700)));
        m_screens = {kLaptop};
        QVERIFY(reopened(QRect(460, 170, 1000, 700)));
        m_screens = {kLaptop, kMonitor};
        QVERIFY(reopened(QRect(2100, 200, 1000, 700)));
    }

    // Maximised when it closed: maximised again, and its plain size is the one from before.
    void maximizedKeepsPlainSize()
    {
        m_screens = {kLaptop};
        WindowPlacement *first = placement(this);
        first->store({QRect(200, 100, 900, 640), false});
        {
            ScreenHarness screens;
            QVERIFY(screens.load(first->initialProperties()));
            QQuickWindow *window = screens.window();
            QTRY_COMPARE(window->geometry(), QRect(200, 100, 900, 640));
            first->track(window);
            window->showMaximized();
            QTRY_VERIFY(window->windowStates() & Qt::WindowMaximized);
            window->close();
        }
        delete first;

        WindowPlacement *next = placement(this);
        const QVariantMap properties = next->initialProperties();
        QCOMPARE(properties.value("visibility").toInt(), int(QWindow::Maximized));
        QCOMPARE(QRect(properties.value("x").toInt(), properties.value("y").toInt(), properties.value("width").toInt(),
                       properties.value("height").toInt()),
                 QRect(200, 100, 900, 640));
        ScreenHarness screens;
        QVERIFY(screens.load(properties));
        QTRY_VERIFY(screens.window()->windowStates() & Qt::WindowMaximized);
        delete next;
    }
};

SCREEN_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
