#include "asrdatamodel.h"
#include "desktopnotifier.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "testserver.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

// A stand-in for the desktop's notification service: records each notice and sends the
// signals a user's click makes.
class TestNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString application;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Notice> notices;
    uint lastId = 40;

public Q_SLOTS:
    uint Notify(const QString &application, uint, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        notices.append({application, icon, summary, body, actions, hints});
        return ++lastId;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions")}; }
    void CloseNotification(uint id) { Q_EMIT NotificationClosed(id, 3); }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);
};

// How an audio upload ended, said on the desktop while the window is not active, over a
// private session bus to the stand-in service; a click on the notice brings the window back.
class TestUploadNotice : public QObject
{
    Q_OBJECT
    QProcess m_bus;
    TestNotificationService m_service;
    DesktopNotifier *m_notifier = nullptr;
    ScreenHarness *m_screens = nullptr;
    // Another window of the desktop, which takes the activation away from ours.
    QWindow m_elsewhere;
    QTemporaryDir m_dir;

    QString audioFile(const QString &name)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(3000, 'a'));
        return path;
    }

    // The upload of one file against server, to its end.
    void upload(TestServer &server, const QString &path)
    {
        AsrDataModel::Services services;
        services.token = []() -> QCoro::Task<QString> { co_return QStringLiteral("token-1"); };
        services.saasBaseUrl = server.baseUrl();
        services.notifier = m_notifier;
        AsrDataModel model(std::move(services));
        QCoro::waitFor(model.uploadFileTask(path));
    }

    void goElsewhere()
    {
        m_elsewhere.requestActivate();
        QTRY_VERIFY(!m_screens->window()->isActive());
    }

    void comeBack()
    {
        m_screens->window()->requestActivate();
        QTRY_VERIFY(m_screens->window()->isActive());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY(m_bus.canReadLine());
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QDBusConnection serviceSide = QDBusConnection::connectToBus(address, QStringLiteral("notice-service"));
        QVERIFY(serviceSide.isConnected());
        QVERIFY(serviceSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(serviceSide.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(QDBusConnection::connectToBus(address, QStringLiteral("program")).isConnected());
        m_notifier = new DesktopNotifier(QStringLiteral("program"), this);

        m_screens = new ScreenHarness(this);
        QVERIFY(m_screens->load());
        m_notifier->setWindow(m_screens->window());
        m_elsewhere.resize(200, 100);
        m_elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_elsewhere));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notice-service"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void init()
    {
        m_service.notices.clear();
        comeBack();
    }

    void endWhileAway_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<QString>("summary");
        QTest::newRow("accepted") << ScriptedReply::json(R"({"success":true})") << QStringLiteral("音频上传完成：会议 <b>01 &amp; 02.mp3");
        QTest::newRow("status 500") << ScriptedReply::json("{}", 500) << QStringLiteral("音频上传失败：会议 <b>01 &amp; 02.mp3");
        QTest::newRow("dropped") << ScriptedReply::drop() << QStringLiteral("音频上传失败：会议 <b>01 &amp; 02.mp3");
    }

    void endWhileAway()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(QString, summary);
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(answer);
        goElsewhere();
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        upload(server, audioFile(QStringLiteral("会议 <b>01 &amp; 02.mp3")));
        // Waiting for the service's answer too, so that it cannot reach the next test.
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(m_service.notices.size(), 1);
        const TestNotificationService::Notice notice = m_service.notices.constFirst();
        // The file name stays as it is, in the summary, which services draw as plain text.
        QCOMPARE(notice.summary, summary);
        QCOMPARE(notice.body, QString());
        QCOMPARE(notice.application, QStringLiteral("Tallyra"));
        QCOMPARE(notice.icon, QGuiApplication::desktopFileName());
        QCOMPARE(notice.hints.value("desktop-entry").toString(), QGuiApplication::desktopFileName());
        QVERIFY(notice.actions.contains(QStringLiteral("default")));
    }

    // An upload that ends in front of the user says nothing: the one after it, ended while
    // away, is the only notice.
    void nothingWhileActive()
    {
        TestServer server;
        QVERIFY(server.listen());
        server.setDefaultReply(ScriptedReply::json(R"({"success":true})"));
        upload(server, audioFile(QStringLiteral("in front.wav")));
        goElsewhere();
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        upload(server, audioFile(QStringLiteral("away.wav")));
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(m_service.notices.size(), 1);
        QCOMPARE(m_service.notices.constFirst().summary, QStringLiteral("音频上传完成：away.wav"));
    }

    // Clicking the notice restores the minimised window and activates it; another program's
    // notice, or another action, does nothing.
    void clickBringsWindowBack()
    {
        QSignalSpy shown(m_notifier, &DesktopNotifier::shown);
        QSignalSpy activated(m_notifier, &DesktopNotifier::activated);
        QQuickWindow *window = m_screens->window();
        goElsewhere();
        window->showMinimized();
        QTRY_VERIFY(window->windowStates() & Qt::WindowMinimized);
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：a.wav"));
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(m_service.notices.size(), 1);
        QCOMPARE(m_service.notices.constFirst().summary, QStringLiteral("音频上传完成：a.wav"));
        const uint id = shown.at(0).at(0).toUInt();

        Q_EMIT m_service.ActionInvoked(id + 100, QStringLiteral("default"));
        Q_EMIT m_service.ActionInvoked(id, QStringLiteral("other"));
        Q_EMIT m_service.ActionInvoked(id, QStringLiteral("default"));
        QTRY_COMPARE(activated.count(), 1);
        QVERIFY(!(window->windowStates() & Qt::WindowMinimized));
        QTRY_VERIFY(window->isActive());
        m_screens->screenshot(QStringLiteral("uploadnotice-window-back"));

        // Once closed, the notice is not ours to answer any more.
        Q_EMIT m_service.NotificationClosed(id, 2);
        Q_EMIT m_service.ActionInvoked(id, QStringLiteral("default"));
        // The window is active again: this one is not shown (the next one would come after it).
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：b.wav"));
        goElsewhere();
        m_notifier->noticeUnlessActive(QStringLiteral("音频上传完成：c.wav"));
        QTRY_COMPARE(shown.count(), 2);
        QCOMPARE(m_service.notices.size(), 2);
        QCOMPARE(m_service.notices.last().summary, QStringLiteral("音频上传完成：c.wav"));
        QCOMPARE(activated.count(), 1);
    }
};

SCREEN_TEST_MAIN(TestUploadNotice)
#include "tst_uploadnotice.moc"
