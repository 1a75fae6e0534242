// Windows' notices: the balloon of the program's icon in the notification area. The test plays
// the notification area's part towards the notifier's window: it sends the messages a user's
// click on the balloon, or its time running out, makes (sent, not posted, so that each has been
// handled when the call returns).
#include "desktopnotifier.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <windows.h>

#include <shellapi.h>

namespace {
// The notifier's window class and the message it asked the notification area to send.
constexpr wchar_t kWindowClass[] = L"TallyraDesktopNotices";
constexpr UINT kTrayMessage = WM_APP + 17;
constexpr UINT kIconId = 1;
} // namespace

class TestDesktopNotices : public QObject
{
    Q_OBJECT
    QWindow m_window;
    // Another window of the desktop, which takes the activation away from ours.
    QWindow m_elsewhere;
    DesktopNotifier *m_notifier = nullptr;

    static void send(UINT event)
    {
        const HWND window = FindWindowW(kWindowClass, nullptr);
        QVERIFY(window);
        SendMessageW(window, kTrayMessage, 0, MAKELPARAM(event, kIconId));
    }

    void goElsewhere()
    {
        m_elsewhere.requestActivate();
        QTRY_VERIFY(!m_window.isActive());
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (QWindow *window : {&m_window, &m_elsewhere}) {
            window->resize(200, 100);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
    }

    void init()
    {
        m_notifier = new DesktopNotifier({}, this);
        m_notifier->setWindow(&m_window);
        m_window.showNormal();
        m_window.requestActivate();
        QTRY_VERIFY(m_window.isActive());
    }

    void cleanup()
    {
        delete m_notifier;
        m_notifier = nullptr;
    }

    // The notification area takes the notice; a click on the balloon (or on the icon) restores
    // the minimised window, activates it and ends the notice.
    void clickBringsWindowBack_data()
    {
        QTest::addColumn<uint>("event");
        QTest::addColumn<QString>("text");
        QTest::newRow("balloon") << uint(NIN_BALLOONUSERCLICK) << QStringLiteral("音频上传完成：会议 <b>01.mp3");
        QTest::newRow("icon") << uint(NIN_SELECT) << QStringLiteral("音频上传失败：a.wav");
        // Longer than the balloon's field: cut to fit, not refused.
        QTest::newRow("long name") << uint(NIN_BALLOONUSERCLICK)
                                   << QStringLiteral("音频上传完成：") + QString(400, QChar(u'录'));
    }

    void clickBringsWindowBack()
    {
        QFETCH(uint, event);
        QFETCH(QString, text);
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        QSignalSpy activated(m_notifier, &DesktopNotifier::activated);
        QSignalSpy closed(m_notifier, &DesktopNotifier::closed);
        goElsewhere();
        m_window.showMinimized();
        QTRY_VERIFY(m_window.windowStates() & Qt::WindowMinimized);
        m_notifier->noticeUnlessActive(text);
        QCOMPARE(shown.count(), 1);

        send(event);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0), shown.at(0).at(0));
        QVERIFY(!(m_window.windowStates() & Qt::WindowMinimized));
        QTRY_VERIFY(m_window.isActive());
    }

    // A balloon that timed out or was dismissed ends the notice without raising anything; a
    // click arriving after it finds no notice.
    void timeoutEndsQuietly()
    {
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        QSignalSpy activated(m_notifier, &DesktopNotifier::activated);
        QSignalSpy closed(m_notifier, &DesktopNotifier::closed);
        goElsewhere();
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：a.wav"));
        QCOMPARE(shown.count(), 1);
        send(NIN_BALLOONTIMEOUT);
        QCOMPARE(closed.count(), 1);
        send(NIN_BALLOONUSERCLICK);
        QCOMPARE(activated.count(), 0);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!m_window.isActive());
    }

    // A newer notice takes the balloon: the older one ends, a click answers the newer one.
    void newerNoticeReplacesOlder()
    {
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        QSignalSpy activated(m_notifier, &DesktopNotifier::activated);
        QSignalSpy closed(m_notifier, &DesktopNotifier::closed);
        goElsewhere();
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：a.wav"));
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：b.wav"));
        QCOMPARE(shown.count(), 2);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0), shown.at(0).at(0));
        send(NIN_BALLOONUSERCLICK);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(closed.count(), 2);
        QCOMPARE(closed.at(1).at(0), shown.at(1).at(0));
    }

    // In front of the user, nothing is shown.
    void nothingWhileActive()
    {
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：a.wav"));
        QCOMPARE(shown.count(), 0);
    }
};

QTEST_MAIN(TestDesktopNotices)
#include "tst_desktopnotices.moc"
