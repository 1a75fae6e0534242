/*
 * Checks stored preferences against a real settings file and a real secret service: values go in
 * through one preferences object and are read back through its cache, then through a second object
 * that has nothing cached. make() builds each object on the current ini path and service name, so
 * calling it twice in a test gives two objects over the same stores, the second playing the part
 * of a restart. Changes reach the stores asynchronously, so tests that write through an object
 * await whenWritten() before opening the file or building the next object. Two tests use a helper
 * process instead, to cross a real process boundary.
 */
#include "preferences.h"
#include "secretstore.h"

#include <QCoroTask>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>

// Runs against the real Secret Service of the test session (gnome-keyring, see scripts/test.sh).
class TestPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    QString m_service;

    // Parented to the test object, so earlier instances stay alive beside the new one; each has
    // its own cache.
    Preferences *make() { return new Preferences(new QSettings(m_ini, QSettings::IniFormat), new SecretStore(m_service), this); }

    // waitFor() runs an event loop until the task ends, so other tasks already started also make
    // progress meanwhile.
    template<typename T>
    static T await(QCoro::Task<T> task) { return QCoro::waitFor(std::move(task)); }
    // Task<> would match the template too; overload resolution prefers this non-template one.
    static void await(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // The file's permission bits in octal ("600"); "" when it does not exist.
    static QString modeOf(const QString &path)
    {
        struct stat info {};
        // Any failure of stat() gives "", not only a missing file, so comparing with "600" also
        // proves that the file exists.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        // The mask drops the file type bits: 0100600 becomes 0600, printed as "600".
        return QString::number(info.st_mode & 0777, 8);
    }

    // Runs the helper on the same two stores as make() and returns its exit code, -1 when it could
    // not start, or -2 when it has not finished within 30 seconds. Leaving early destroys the
    // QProcess, which kills a helper still running.
    int probe(const QString &mode, const QByteArray &input, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + "/prefsprobe", {mode, m_ini, m_service});
        if (!process.waitForStarted())
            return -1;
        process.write(input);
        // Closes the helper's stdin once the buffered input is written; a helper reading to the
        // end of its input would otherwise wait until the timeout.
        process.closeWriteChannel();
        if (!process.waitForFinished(30000))
            return -2;
        return process.exitCode();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no row sees values
    // stored by another.
    void init()
    {
        m_ini = m_dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ini");
        m_service = "tallyra-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void absentValues()
    {
        Preferences *prefs = make();
        for (const QString &key : {Preferences::kToken, Preferences::kUserName, Preferences::kPassword, Preferences::kLoginName,
                                   Preferences::kDescription, Preferences::kClientId, Preferences::kHost, Preferences::kDraftUser,
                                   Preferences::kDraftPasswd}) {
            // A missing value is no error: ok() holds and the string is empty.
            const StoredValue<QString> value = await(prefs->getStringValue(key));
            QVERIFY2(value.ok(), qPrintable(key));
            QCOMPARE(value.value, QString());
        }
        QCOMPARE(await(prefs->getIntValue(Preferences::kTokenBegin)).value, qint64(-1));
        // Absent values are cached too.
        QCOMPARE(prefs->caches().value(Preferences::kTokenBegin), QVariant(qint64(-1)));
    }

    void cacheAnswersBeforeTheStore()
    {
        Preferences *prefs = make();
        await(prefs->setStringValue(Preferences::kHost, "http://a"));
        await(prefs->whenWritten());
        // The temporary saves on destruction, and QSettings objects on one file within a process
        // share their data. Only the cache can still answer with the old host.
        QSettings(m_ini, QSettings::IniFormat).setValue(Preferences::kHost, "http://changed-behind-our-back");
        QCOMPARE(await(prefs->getStringValue(Preferences::kHost)).value, QString("http://a"));
        // A fresh run reads the store.
        QCOMPARE(await(make()->getStringValue(Preferences::kHost)).value, QString("http://changed-behind-our-back"));
    }

    void tokenBeginHoldsMillisecondsSinceEpoch()
    {
        Preferences *prefs = make();
        // Too large for 32 bits and not a whole second, so narrowing or rounding to seconds would
        // show.
        const qint64 now = 1765000000123;
        await(prefs->setIntValue(Preferences::kTokenBegin, now));
        await(prefs->whenWritten());
        QCOMPARE(await(make()->getIntValue(Preferences::kTokenBegin)).value, now);
    }

    void removeAllKeepsTheOtherKeys()
    {
        Preferences *prefs = make();
        QSignalSpy signedOut(prefs, &Preferences::signedOut);
        const QList<std::pair<QString, QString>> values = {
            {Preferences::kToken, "t"}, {Preferences::kUserName, "张三"}, {Preferences::kPassword, "p"},
            {Preferences::kLoginName, "zhang"}, {Preferences::kDescription, "审计"}, {Preferences::kClientId, "c1"},
            {Preferences::kHost, "http://h"}, {Preferences::kDraftUser, "u"}, {Preferences::kDraftPasswd, "dp"}};
        for (const auto &[key, value] : values)
            await(prefs->setStringValue(key, value));
        await(prefs->setIntValue(Preferences::kTokenBegin, 42));
        await(prefs->removeAll());
        QCOMPARE(signedOut.count(), 1);
        await(prefs->whenWritten());

        // The list is built after whenWritten(), so the fresh object finds the removals finished.
        for (Preferences *p : {prefs, make()}) { // this run's cache, and a fresh run
            for (const auto &[key, value] : values) {
                const bool removed = key == Preferences::kToken || key == Preferences::kUserName || key == Preferences::kPassword;
                QCOMPARE(await(p->getStringValue(key)).value, removed ? QString() : value);
            }
            QCOMPARE(await(p->getIntValue(Preferences::kTokenBegin)).value, qint64(42));
        }
    }

    void protectedKeysNeverReachThePlainStore()
    {
        Preferences *prefs = make();
        await(prefs->setPassword("s3cret"));
        await(prefs->setStringValue(Preferences::kDraftPasswd, "draft-s3cret"));
        await(prefs->whenWritten());
        QSettings plain(m_ini, QSettings::IniFormat);
        QVERIFY(!plain.contains(Preferences::kPassword));
        QVERIFY(!plain.contains(Preferences::kDraftPasswd));
        // Reading it back shows that the password was stored elsewhere, not merely dropped.
        QCOMPARE(await(make()->getPassword()).value, QString("s3cret"));
    }

    void plainProtectedValueMovesOnce()
    {
        {
            // The inner scope ends this object, and so saves the file, before the preferences open
            // it.
            QSettings plain(m_ini, QSettings::IniFormat);
            plain.setValue(Preferences::kPassword, "from-old-version");
            plain.setValue(Preferences::kDraftPasswd, "old-plain");
        }
        // A protected value already there wins; the plain copy goes all the same.
        SecretStore store(m_service);
        // Only the draft password gets a protected copy, so one key has to move and the other
        // meets a conflict.
        QVERIFY(!await(store.write(Preferences::kDraftPasswd, "already-protected")).error);

        Preferences *prefs = make();
        QCOMPARE(await(prefs->getPassword()).value, QString("from-old-version"));
        QCOMPARE(await(prefs->getStringValue(Preferences::kDraftPasswd)).value, QString("already-protected"));
        QSettings plain(m_ini, QSettings::IniFormat);
        QVERIFY(!plain.contains(Preferences::kPassword));
        QVERIFY(!plain.contains(Preferences::kDraftPasswd));
        // Asks the secret store directly, since the answer above could have come from the cache.
        QCOMPARE(await(store.read(Preferences::kPassword)).value, std::optional<QString>("from-old-version"));
    }

    void overlappingOperationsTakeEffectInOrder()
    {
        Preferences *prefs = make();
        // Started without waiting for one another.
        prefs->setPassword("first");
        // The tasks are dropped, not awaited; QCoro coroutines start at the call and run on. In
        // call order the password goes first, second, removed, third, and the token "a", then
        // removed.
        prefs->setPassword("second");
        prefs->removePassword();
        prefs->setPassword("third");
        prefs->setStringValue(Preferences::kToken, "a");
        prefs->removeToken();
        QCOMPARE(await(prefs->getPassword()).value, QString("third"));
        QCOMPARE(await(prefs->getToken()).value, QString());
        await(prefs->whenWritten());
        Preferences *next = make();
        QCOMPARE(await(next->getPassword()).value, QString("third"));
        QCOMPARE(await(next->getToken()).value, QString());

        // A read that must go to the store waits for a removal started before it.
        next->setPassword("x");
        await(next->whenWritten());
        // Nothing is cached here and the store holds "x", so a read that overtook the removal
        // would return "x".
        Preferences *third = make();
        third->removePassword();
        QCOMPARE(await(third->getPassword()).value, QString());
    }

    // A read still waiting on the credential store when a write or removal starts must not put
    // the old value into the cache over the later one.
    void readWaitingOnTheStoreYieldsToALaterChange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("removal");
        QTest::newRow("password, write") << Preferences::kPassword << false;
        QTest::newRow("password, removal") << Preferences::kPassword << true;
        QTest::newRow("draftpasswd, write") << Preferences::kDraftPasswd << false;
        QTest::newRow("draftpasswd, removal") << Preferences::kDraftPasswd << true;
    }
    void readWaitingOnTheStoreYieldsToALaterChange()
    {
        QFETCH(QString, key);
        QFETCH(bool, removal);
        SecretStore store(m_service);
        // Written past the preferences, so their cache is empty and the read below has to go to
        // the store.
        QVERIFY(!await(store.write(key, "old")).error);

        Preferences *prefs = make();
        QCoro::Task<StoredValue<QString>> read = prefs->getStringValue(key);
        // Without this the read might already be over, and the change below would not overlap it.
        QVERIFY(!read.isReady()); // waiting on the keyring
        if (removal)
            prefs->removeValue(key);
        else
            prefs->setStringValue(key, "new");
        const QString later = removal ? QString() : QStringLiteral("new");

        // The read was started first, so it answers with what the store held then.
        QCOMPARE(await(std::move(read)).value, QString("old"));
        // The default lets a removal pass whether the cache holds an empty value or no entry.
        QCOMPARE(prefs->caches().value(key, QString()).toString(), later);
        QCOMPARE(await(prefs->getStringValue(key)).value, later);
        await(prefs->whenWritten());
        QCOMPARE(await(make()->getStringValue(key)).value, later);
    }

    // The plain store holds the access token: only its owner may read it, also when an earlier
    // run left the file readable by others.
    void plainStoreIsUserOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("created by this run") << false;
        QTest::newRow("left readable by others") << true;
    }
    void plainStoreIsUserOnly()
    {
#if defined(Q_OS_WIN)
        QSKIP("Windows has no permission bits: the file is private through the access list of "
              "the user's profile folder");
#endif
        QFETCH(bool, existing);
        if (existing) {
            QSettings(m_ini, QSettings::IniFormat).setValue(Preferences::kHost, "http://kept");
            // Sets 644 explicitly, so the starting mode does not depend on the umask.
            QVERIFY(QFile::setPermissions(m_ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            QCOMPARE(modeOf(m_ini), QString("644"));
        }
        Preferences *prefs = make();
        await(prefs->setToken("tok-1"));
        await(prefs->setIntValue(Preferences::kTokenBegin, 7));
        await(prefs->whenWritten());
        QCOMPARE(modeOf(m_ini), QString("600"));
        await(prefs->removeToken());
        await(prefs->whenWritten());
        // Removing the token changes the file again, and that must not loosen the mode.
        QCOMPARE(modeOf(m_ini), QString("600"));
        // Tightening the mode must not cost the values already in the file.
        QCOMPARE(await(make()->getStringValue(Preferences::kHost)).value, existing ? QString("http://kept") : QString());
    }

    void valuesSurviveARestart()
    {
        const QByteArray values = "userName=李四\ntoken=tok-1\npassword=pw-1\ndraftpasswd=dp-1\ntokenBegin=1765000000000\nhost=http://10.0.0.1:8080\n";
        QCOMPARE(probe("write", values), 0);
        QCOMPARE(probe("check", values), 0);
        // Shows that "check" can fail; otherwise the 0 above would prove nothing.
        QCOMPARE(probe("check", "userName=someone else\n"), 1);
    }

    void unavailableProtectedStore()
    {
#if defined(Q_OS_WIN)
        QSKIP("the Credential Manager cannot be taken away from one process the way its D-Bus "
              "session can be on Linux");
#endif
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the helper's environment changes: it finds no session bus at this path, while the
        // test process keeps its own.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallyra-bus");
        QCOMPARE(probe("unavailable", {}, env), 0);
    }
};

// Needs no display, yet still creates the application object whose event loop await() relies on.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
