#include "myapp.h"
#include "screenharness.h"
#include "screentestmain.h"
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// One running program per user, with the program itself started as the later process: it asks
// the running one (this test's window, or another program) to come to the front and ends
// before it opens the settings; a socket that a killed run left behind blocks no start.
class TestSingleInstance : public QObject
{
    Q_OBJECT
    // The user's runtime folder, shared by this test and the programs it starts, so that they
    // all meet under the name the program picks for itself.
    QTemporaryDir m_runtime;
    QList<QProcess *> m_running;

    static QString programPath()
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TALLYRA_PROGRAM));
    }

    // The program with a home of its own (settings, keyring folder) in home.
    QProcess *startProgram(const QString &home)
    {
        auto *process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(programPath(), {});
        m_running.append(process);
        return process;
    }

    static bool listening(const QString &name)
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        return probe.waitForConnected(1000);
    }

    static QString settingsFile(const QString &home) { return home + "/.config/Tallyra/Tallyra.ini"; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QVERIFY2(QFile::exists(programPath()), qPrintable(programPath()));
    }

    void cleanup()
    {
        for (QProcess *process : std::as_const(m_running)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
            delete process;
        }
        m_running.clear();
        QLocalServer::removeServer(SingleInstance::defaultServerName());
    }

    // The running window is minimised; a later start brings it back and ends at once, leaving
    // no settings file behind in its own home.
    void laterStartBringsWindowToFront()
    {
        ScreenHarness screens;
        QVERIFY(screens.load());
        QQuickWindow *window = screens.window();
        SingleInstance first(SingleInstance::defaultServerName());
        QVERIFY(first.claim());
        MyApp::raiseOnRequest(&first, window);
        QSignalSpy asked(&first, &SingleInstance::activationRequested);

        window->showMinimized();
        QTRY_VERIFY(window->windowStates() & Qt::WindowMinimized);

        QTemporaryDir home;
        QProcess *later = startProgram(home.path());
        QVERIFY(later->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 30000);
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(asked.count(), 1);
        QTRY_VERIFY(!(window->windowStates() & Qt::WindowMinimized));
        QVERIFY(window->isVisible());
#ifndef Q_OS_WIN
        // (Windows keeps settings in the user's application data, which no variable moves away
        // from the other tests' programs; the order of start-up is the same code.)
        QVERIFY2(!QFile::exists(settingsFile(home.path())), "the later start opened the settings");
#endif
    }

    // Two runs claiming the name at once: one runs, the other finds it and ends.
    void twoClaimsOneRuns()
    {
        {
            SingleInstance first(SingleInstance::defaultServerName());
            SingleInstance second(SingleInstance::defaultServerName());
            QVERIFY(first.claim());
            QVERIFY(!second.claim());
        }
        // Once the running one is gone, the name is free again.
        SingleInstance third(SingleInstance::defaultServerName());
        QVERIFY(third.claim());
    }

    // A connection that sends anything but the request changes nothing.
    void strayConnectionIsIgnored()
    {
        SingleInstance first(SingleInstance::defaultServerName());
        QVERIFY(first.claim());
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        QLocalSocket stray;
        stray.connectToServer(first.serverName());
        QVERIFY(stray.waitForConnected(5000));
        stray.write("raise everything please\n");
        // The running one closes the connection once it has read the line.
        QTRY_COMPARE(stray.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(asked.count(), 0);
    }

    // Two programs: the first runs on, the second ends; once the first is killed (its socket
    // stays where the system keeps it), the next start runs and is the one found afterwards.
    void killedRunBlocksNoStart()
    {
        const QString name = SingleInstance::defaultServerName();
        QTemporaryDir home;
        QProcess *first = startProgram(home.path());
        QVERIFY(first->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(listening(name), 30000);

        QProcess *second = startProgram(home.path());
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 30000);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(!listening(name));
#ifndef Q_OS_WIN
        // A named pipe goes with its process; a Unix socket stays behind.
        QVERIFY(QFile::exists(name));
#endif

        QProcess *next = startProgram(home.path());
        QVERIFY(next->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(listening(name), 30000);
        QCOMPARE(next->state(), QProcess::Running);

        QProcess *after = startProgram(home.path());
        QTRY_VERIFY_WITH_TIMEOUT(after->state() == QProcess::NotRunning, 30000);
        QCOMPARE(after->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);
    }
};

SCREEN_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
