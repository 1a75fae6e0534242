/*
 * Exercises the application's shell services with Qt Test: timers, launching of addresses,
 * overlays and confirmations, upload progress lines, theme, labels, deployment settings, the start
 * route and the splash pause. A test drives a service through its public calls, lets the event
 * loop run where the result comes later, and compares the state, texts or signals that follow.
 * Functions ending in _data fill the rows that the function of the same base name fetches. Several
 * services are single instances shared by the whole process, so the order inside a test matters,
 * and tests that toggle the theme or replace the deployment settings put them back. Deployment
 * lookups run against folders set up by a helper object, which must stay alive until the lookup
 * has been made.
 */
#include "deployment.h"
#include "feedback.h"
#include "localization.h"
#include "logredaction.h"
#include "platform.h"
#include "preferences.h"
#include "secretstore.h"
#include "splashstate.h"
#include "thememodel.h"
#include "transferprogress.h"
#include "uploadlist.h"
#include "testpreferences.h"
#include "urlcatcher.h"

#include <navigator.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// The user's and two of the system's configuration folders for one test, each as a key of the
// test's rows ("user", "system1", "system2") with the folder it stands for.
// On Linux they are pointed into dir through the XDG variables. Windows' folders are fixed:
// the user's local application data, then ProgramData (the whole machine's, left alone), then
// the program's folder and its "data" folder, which stand in for the first and second system
// folder here; the files written there are removed at the end.
class ConfigFolders
{
public:
    // The old values are read in the initializer list, before the body overwrites the variables,
    // so the destructor can put them back. No folder is created here, only named; write() creates
    // them as needed.
    explicit ConfigFolders(const QTemporaryDir &dir)
#if !defined(Q_OS_WIN)
        : m_home(qgetenv("XDG_CONFIG_HOME"))
        , m_dirs(qgetenv("XDG_CONFIG_DIRS"))
#endif
    {
#if defined(Q_OS_WIN)
        Q_UNUSED(dir);
        const QString programFolder = QCoreApplication::applicationDirPath();
        m_folders = {
            {"user", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)},
            {"system1", programFolder},
            {"system2", programFolder + "/data"},
        };
#else
        // The three folders lie inside the caller's temporary folder, so that object has to be
        // declared before this one: it is then destroyed after it.
        m_folders = {{"user", dir.filePath("user")}, {"system1", dir.filePath("system1")}, {"system2", dir.filePath("system2")}};
        qputenv("XDG_CONFIG_HOME", m_folders["user"].toUtf8());
        // XDG_CONFIG_DIRS is a colon-separated list in order of preference, so system1 is searched
        // before system2.
        qputenv("XDG_CONFIG_DIRS", (m_folders["system1"] + ':' + m_folders["system2"]).toUtf8());
#endif
    }
    // Undoes the test's traces. rmpath() removes a folder and then its parents for as long as they
    // are empty, so a folder that still holds something else, such as the program's own on
    // Windows, stays.
    ~ConfigFolders()
    {
        for (const QString &file : std::as_const(m_written)) {
            QFile::remove(file);
            QDir().rmpath(QFileInfo(file).path());
        }
#if !defined(Q_OS_WIN)
        restore("XDG_CONFIG_HOME", m_home);
        restore("XDG_CONFIG_DIRS", m_dirs);
#endif
    }

    // The deployment file in the folder standing for key.
    QString deploymentFile(const QString &key) const
    {
        // A key that is not in m_folders yields an empty folder name, and so a path starting at
        // the root; callers must pass one of the three keys.
        return m_folders.value(key) + "/Tallyra/tallyra-deployment.json";
    }

    // Creates the folders on the way to the file, then the file itself. Returns false when a
    // folder, the opening or a part of the content fails, so callers can check it with QVERIFY.
    bool write(const QString &key, const QByteArray &content)
    {
        const QString path = deploymentFile(key);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Recorded as soon as the file exists, before its content is written, so that a file left
        // half written is removed too.
        m_written.append(path);
        return file.write(content) == content.size();
    }

private:
#if !defined(Q_OS_WIN)
    // Tells a variable that was not set from one set to an empty text: qgetenv() gives a null
    // array for the first and an empty but non-null one for the second. Testing with isEmpty()
    // would unset both.
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_home;
    QByteArray m_dirs;
#endif
    QHash<QString, QString> m_folders;
    // Paths of the files opened by write(), which the destructor removes.
    QStringList m_written;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, one run for each row where there
// is a matching _data slot. A failed check returns from the slot at once.
class TestShellServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Sets a timer without giving a delay and measures when it fires. Only the lower bound of 1000
    // ms is checked; the 20 seconds are merely a limit for slow machines.
    void timerDefaultsToOneSecond()
    {
        int fired = 0;
        // Stays -1 until the callback runs, so a time that was never taken cannot pass the check
        // for at least 1000.
        qint64 firedAfter = -1;
        QElapsedTimer clock;
        clock.start();
        const int handle = Platform::instance()->setTimeout([&] {
            ++fired;
            firedAfter = clock.elapsed();
        });
        QVERIFY(handle != 0);
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 20000);
        QVERIFY2(firedAfter >= 1000, qPrintable(QString::number(firedAfter)));
        // Clearing a fired timer, an unknown one or "no timer" changes nothing: a timer set after
        // them fires, and the first one does not fire again.
        Platform::instance()->clearTimeout(handle);
        Platform::instance()->clearTimeout(0);
        Platform::instance()->clearTimeout(987654);
        bool later = false;
        Platform::instance()->setTimeout([&] { later = true; }, 50);
        QTRY_VERIFY(later);
        // Still 1 after the event loop has run again for the second timer, which shows that the
        // first is not a repeating one.
        QCOMPARE(fired, 1);
    }

    void clearedTimerNeverFires()
    {
        int fired = 0;
        // Due at 50 ms, against 100 ms for the timer that the test waits for.
        const int handle = Platform::instance()->setTimeout([&] { ++fired; }, 50);
        Platform::instance()->clearTimeout(handle);
        // Timers fire in the order they fall due: once one due later has fired, the cleared
        // one would have fired before it.
        bool later = false;
        Platform::instance()->setTimeout([&] { later = true; }, 100);
        QTRY_VERIFY(later);
        QCOMPARE(fired, 0);
    }

    void desktopAndMobile()
    {
        QVERIFY(Platform::isDesktop());
        QVERIFY(!Platform::isMobile());
    }

    // The catcher exists before the launch and must end up with exactly one address. The token
    // holds an encoded plus sign, %2B: if it were decoded on the way, "a+b" would be a different
    // query and the comparison would fail.
    void launcherOpensTheAddressUnchanged()
    {
        UrlCatcher catcher;
        const QUrl url("https://cloud.example/cloud-service/ocr/no-layout?access_token=a%2Bb");
        // waitFor() runs the event loop until the coroutine has finished, which lets a plain test
        // function use its result.
        const LaunchResult result = QCoro::waitFor(Platform::launcherToWeb(url));
        QVERIFY(result.ok());
        QCOMPARE(catcher.urls, QList<QUrl>{url});
    }

    void launcherFailureTexts_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        // An empty address adds nothing to the message, hence the expected text ends in a space.
        QTest::newRow("cannot launch") << QUrl() << QString("Could not launch ");
        QTest::newRow("launch refused, token cut")
            << QUrl("tallyra-nohandler://cloud.example/cloud-service/text-compare/no-layout?access_token=SECRET")
            << QString("Launch failed: tallyra-nohandler://cloud.example/cloud-service/text-compare/no-layout");
    }

    // The comparison covers the whole message; the two checks after it state the rule behind it,
    // that neither the token nor its parameter name may appear in an error text.
    void launcherFailureTexts()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        const LaunchResult result = QCoro::waitFor(Platform::launcherToWeb(url));
        QCOMPARE(result.error, expected);
        QVERIFY(!result.error.contains("SECRET"));
        QVERIFY(!result.error.contains("access_token"));
    }

    void logMessagesLoseQueries()
    {
        // The query goes up to the closing quote, which is kept, and a single "…" takes its place.
        QCOMPARE(redactQueries("Unable to launch 'http://h/cloud-service/ocr/no-layout?access_token=abc'"),
                 QString("Unable to launch 'http://h/cloud-service/ocr/no-layout?…'"));
        // Two parameters become one "…". The encoded space %20 belongs to the query and goes with
        // it, while the real space ends the address, so "done" survives.
        QCOMPARE(redactQueries("GET http://h/login?username=a&password=p%20q done"), QString("GET http://h/login?… done"));
        QCOMPARE(redactQueries("no address here"), QString("no address here"));
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://a.example/x" << true;
        // Schemes are not case-sensitive, and QUrl turns them into lower case when parsing.
        QTest::newRow("https upper") << "HTTPS://a.example/x" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // The scheme alone is not enough: with nothing between the second and third slash the host
        // is empty.
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("relative") << "/result/1.docx" << false;
    }

    void webAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(Platform::isWebAddress(QUrl(url)), web);
    }

    // A second showLoading() takes the place of the first instead of being stacked on it, so one
    // dismissLoading() is enough however many were shown.
    void overlayReplacesAndOneDismissRemoves()
    {
        Feedback *feedback = Feedback::instance();
        feedback->showLoading();
        QCOMPARE(feedback->overlay(), Feedback::Loading);
        QCOMPARE(feedback->overlayText(), QString("正在获取数据，请稍候..."));
        // The serial tells a new overlay from the old one even where the kind stays the same, as
        // here with Loading followed by Loading.
        const int serial = feedback->overlaySerial();
        feedback->showLoading(Feedback::kSubmitStatus);
        QCOMPARE(feedback->overlayText(), QString("正在提交数据，请稍候..."));
        QCOMPARE(feedback->overlaySerial(), serial + 1); // replaced at once
        feedback->dismissLoading();
        QCOMPARE(feedback->overlay(), Feedback::None);
        feedback->dismissLoading(); // nothing shown: nothing happens
        QCOMPARE(feedback->overlay(), Feedback::None);
    }

    void progressText_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("rate"); // bytes a second; below 0: not known yet
        QTest::addColumn<QString>("text");
        const qint64 mb = 1048576;
        // 92.8 MB are left; at 12.4 MB/s that is 7.48 seconds, shown as 8.
        QTest::newRow("the example") << qint64(7.2 * mb) << 100 * mb << 12.4 * mb << "7.2 MB / 100 MB · 12.4 MB/s · 剩余 8 秒";
        // 300 bytes are 0.29 kB, rounded to one decimal. Without a rate both the speed and the
        // time left are missing.
        QTest::newRow("small file, no rate yet") << qint64(0) << qint64(300) << -1.0 << "0 kB / 0.3 kB";
        // 600 bytes a second are 0.59 kB/s, shown as 0.6. Nothing is left to send, so no time left
        // follows.
        QTest::newRow("small file done") << qint64(300) << qint64(300) << 600.0 << "0.3 kB / 0.3 kB · 0.6 kB/s";
        // One byte short of 1 MB is still given in kB, and 1023.999 kB rounds to 1024 kB rather
        // than turning into 1 MB.
        QTest::newRow("kB below 1 MB") << qint64(512 * 1024) << mb - 1 << -1.0 << "512 kB / 1024 kB";
        QTest::newRow("1 MB exactly") << mb << 2 * mb << -1.0 << "1 MB / 2 MB";
        // 99.96 would become 100.0 with one decimal; the text must then read "100", as it does for
        // values that are 100 to begin with.
        QTest::newRow("rounds up to 100 without a decimal") << qint64(99.96 * mb) << 100 * mb << -1.0 << "100 MB / 100 MB";
        // 150.5 MB rounds to the whole number 151.
        QTest::newRow("above 100 no decimal") << 150 * mb + mb / 2 << 200 * mb << -1.0 << "151 MB / 200 MB";
        // 10 MB at 3 MB/s take 3.33 seconds, shown as 4.
        QTest::newRow("time left rounds up") << qint64(0) << 10 * mb << 3.0 * mb << "0 kB / 10 MB · 3 MB/s · 剩余 4 秒";
        QTest::newRow("minutes") << qint64(0) << 100 * mb << double(mb) << "0 kB / 100 MB · 1 MB/s · 剩余 1 分 40 秒";
        // 102400 kB at 10 kB/s take 10240 seconds, which is 2 hours, 50 minutes and 40 seconds;
        // with hours shown, the seconds are dropped.
        QTest::newRow("hours") << qint64(0) << 100 * mb << 10.0 * 1024 << "0 kB / 100 MB · 10 kB/s · 剩余 2 小时 50 分";
        // A rate of 0 is a known rate and is shown, but it gives no time left, since the division
        // would have no finite result.
        QTest::newRow("stalled: no time left") << mb << 2 * mb << 0.0 << "1 MB / 2 MB · 0 kB/s";
        // The amount sent is capped at the total: 3 MB of 2 MB reads as 2 MB of 2 MB.
        QTest::newRow("more sent than the total") << 3 * mb << 2 * mb << -1.0 << "2 MB / 2 MB";
        // A total of 0 gives an empty text, even with bytes sent and a rate known.
        QTest::newRow("no total") << qint64(5) << qint64(0) << 1.0 << "";
    }

    void progressText()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(double, rate);
        QFETCH(QString, text);
        // The rows use a negative number for "no rate", which is turned into an empty optional
        // here. 0 stays a real rate, as the stalled row needs.
        QCOMPARE(transferProgressText(sent, total, rate < 0 ? std::nullopt : std::optional<double>(rate)), text);
    }

    // These two read a row the way a view does, through the model's roles. They stand among the
    // slots, but Qt Test runs only slots that return nothing and take no parameters, so they are
    // not taken for tests.
    static QVariant lineData(int row, UploadList::Role role) { return UploadList::instance()->index(row).data(role); }
    static QString lineText(int row) { return lineData(row, UploadList::ProgressTextRole).toString(); }

    // Each running upload has a row of its own, in the order they started, for as long as it runs.
    void uploadLinesComeAndGoWithTheirUploads()
    {
        UploadList *uploads = UploadList::instance();
        // Checks the model's consistency, such as matching signals around inserted and removed
        // rows, at each change during the test, and reports a breach as a test failure.
        QAbstractItemModelTester tester(uploads, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy counts(uploads, &UploadList::countChanged);
        QCOMPARE(uploads->count(), 0);
        // Held by pointer so that the test can end this upload at a chosen moment; the second one
        // ends with its block. Each line's lifetime is what keeps its row in the list.
        auto first = std::make_unique<UploadLine>(QStringLiteral("会议.mp3"));
        {
            const UploadLine second(QStringLiteral("<b>访谈</b>.wav"));
            QCOMPARE(uploads->count(), 2);
            QCOMPARE(lineData(0, UploadList::NameRole).toString(), QString("会议.mp3"));
            // A name that looks like markup comes back from the model character for character.
            QCOMPARE(lineData(1, UploadList::NameRole).toString(), QString("<b>访谈</b>.wav"));
            // Nothing reported yet: no progress text.
            QCOMPARE(lineText(1), QString());
            first->report(5 * 1048576, 10 * 1048576);
            // progress() returns a function taking the bytes sent and the total, which has the
            // same effect as calling report().
            second.progress()(1048576, 4 * 1048576);
            // No rate before a second of reports; each line counts its own upload.
            QCOMPARE(lineText(0), QString("5 MB / 10 MB"));
            QCOMPARE(lineText(1), QString("1 MB / 4 MB"));
            QCOMPARE(lineData(0, UploadList::SentRole).toLongLong(), qint64(5 * 1048576));
            QCOMPARE(lineData(1, UploadList::TotalRole).toLongLong(), qint64(4 * 1048576));
            // Each line has a cancel object, and not a shared one; otherwise stopping one upload
            // would stop the other.
            QVERIFY(first->cancel() && second.cancel() && first->cancel() != second.cancel());
        }
        QCOMPARE(uploads->count(), 1);
        QCOMPARE(lineData(0, UploadList::NameRole).toString(), QString("会议.mp3"));
        first.reset();
        QCOMPARE(uploads->count(), 0);
        // Two uploads started and two ended, with one signal for each.
        QCOMPARE(counts.count(), 4);
    }

    // The row's "取消" stops its own upload, from the event loop, and no other.
    void cancellingALineTriggersItsUploadsCancel()
    {
        const UploadLine first(QStringLiteral("a.mp3"));
        const UploadLine second(QStringLiteral("b.mp3"));
        // The spy is set up before cancel(1), and row 1 is the second line, since rows follow the
        // order of creation.
        QSignalSpy cancelled(second.cancel(), &TransferCancel::cancelled);
        UploadList::instance()->cancel(1);
        QVERIFY(!second.cancel()->isCancelled()); // not while the button's click is handled
        QVERIFY(cancelled.wait());
        QVERIFY(second.cancel()->isCancelled());
        QVERIFY(!first.cancel()->isCancelled());
        // The rows here are 0 and 1, so 2 is the first index past the end.
        UploadList::instance()->cancel(2); // no such row: nothing
        UploadList::instance()->cancel(-1);
    }

    void progressShowsTheRateOnceASecondIsKnown()
    {
        const qint64 mb = 1048576;
        auto line = std::make_unique<UploadLine>(QStringLiteral("a.mp3"));
        line->report(0, 100 * mb);
        QCOMPARE(lineText(0), QString("0 kB / 100 MB"));
        // The check below is a comma expression that is evaluated anew at each try: every try adds
        // 1 MB, reports it and then looks at the text. The total of 100 MB is large enough to
        // leave bytes to send when the rate appears, as the time left needs.
        qint64 sent = 0;
        // Reports keep coming, as an upload's do, until one is a second after the first.
        QTRY_VERIFY_WITH_TIMEOUT((line->report(sent += mb, 100 * mb), lineText(0).contains("MB/s")), 10000);
        QVERIFY2(lineText(0).contains(" · 剩余 "), qPrintable(lineText(0)));
        // A new upload starts counting again.
        line = std::make_unique<UploadLine>(QStringLiteral("b.mp3"));
        // The assignment above builds the new line before it destroys the old one. For a moment
        // there are two rows; once the old one is gone, the new upload is row 0.
        line->report(mb, 100 * mb);
        QCOMPARE(lineText(0), QString("1 MB / 100 MB"));
    }

    // Once no byte has moved for a while the line says so instead of a rate and a time left
    // that stopped changing; it reads as before when bytes move again.
    void stalledProgressSaysSoUntilBytesMove()
    {
        const qint64 mb = 1048576;
        // The last argument marks the transfer as stalled. The note then replaces both the speed
        // and the time left, so the text is the same with a rate and without one.
        QCOMPARE(transferProgressText(qint64(7.2 * mb), 100 * mb, 12.4 * mb, true), QString("7.2 MB / 100 MB · 已停滞"));
        QCOMPARE(transferProgressText(qint64(7.2 * mb), 100 * mb, std::nullopt, true), QString("7.2 MB / 100 MB · 已停滞"));
        const auto stalled = [](int row) { return lineData(row, UploadList::StalledRole).toBool(); };
        auto line = std::make_unique<UploadLine>(QStringLiteral("a.mp3"));
        // Gets a single report below and none after it, so it stalls by its own clock while the
        // first line is moved on.
        const UploadLine moving(QStringLiteral("b.mp3"));
        line->report(mb, 100 * mb);
        moving.progress()(mb, 100 * mb);
        QVERIFY(!stalled(0));
        // Three times the stall limit is only the longest wait; the check passes as soon as the
        // row turns stalled.
        QTRY_VERIFY_WITH_TIMEOUT(stalled(0), 3 * UploadList::kStallMilliseconds);
        QCOMPARE(lineText(0), QString("1 MB / 100 MB · 已停滞"));
        // More bytes than in the last report end the stall at once, without waiting for a timer.
        line->report(2 * mb, 100 * mb);
        QVERIFY(!stalled(0));
        // Looks only for the missing note, because whether a rate is shown here depends on how
        // much time has passed.
        QVERIFY(!lineText(0).contains("已停滞"));
        // Each line is timed by its own bytes: the other one stalls meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(stalled(1), 3 * UploadList::kStallMilliseconds);
        QTRY_VERIFY_WITH_TIMEOUT(stalled(0), 3 * UploadList::kStallMilliseconds);
        // A new upload starts afresh.
        line = std::make_unique<UploadLine>(QStringLiteral("c.mp3"));
        // The new line was added after "b.mp3", and removing "a.mp3" moved both up by one, so the
        // new upload is row 1 and "b.mp3" is row 0.
        QCOMPARE(lineData(1, UploadList::NameRole).toString(), QString("c.mp3"));
        QVERIFY(!stalled(1));
        line->report(mb, 100 * mb);
        QCOMPARE(lineText(1), QString("1 MB / 100 MB"));
    }

    void toastGoesByItself()
    {
        Feedback *feedback = Feedback::instance();
        feedback->showToast();
        QCOMPARE(feedback->overlay(), Feedback::Toast);
        QCOMPARE(feedback->overlayText(), QString("底稿信息已更改，请重新刷新项目列表"));
        // Nothing dismisses the toast here, so it has to leave by a timer of its own; the 15
        // seconds are an upper limit, not its duration.
        QTRY_COMPARE_WITH_TIMEOUT(feedback->overlay(), Feedback::None, 15000);
    }

    // Opens two confirmations, then answers them in reverse order by the number that came with
    // each request. This shows that an answer goes to its own callback and not to the latest one.
    void confirmationCallsBackOnceOnlyWhenConfirmed()
    {
        Feedback *feedback = Feedback::instance();
        QSignalSpy requests(feedback, &Feedback::confirmRequested);
        int confirmed = 0;
        feedback->showConfirm("您是否要退出Tallyra应用？", [&] { ++confirmed; });
        // Adds 100 rather than 1, so a wrongly called second callback cannot be mistaken for a
        // first one called twice.
        feedback->showConfirm("second", [&] { confirmed += 100; });
        QCOMPARE(requests.count(), 2);
        // The first argument of the signal is the number that confirmClosed() expects back.
        const int first = requests[0][0].toInt();
        const int second = requests[1][0].toInt();
        feedback->confirmClosed(second, false); // "取消" or a click outside
        feedback->confirmClosed(first, true);
        feedback->confirmClosed(first, true); // a second close of the same dialog
        QCOMPARE(confirmed, 1);
    }

    void themeToggles()
    {
        // The model is shared by the process. Two toggles bring it back to light.
        ThemeModel &model = *ThemeModel::instance();
        QCOMPARE(model.themeName(), QString("light")); // every start is light
        QCOMPARE(model.themeType(), ThemeModel::Light);
        QCOMPARE(model.themeData().textColor, QColor(Qt::black));
        QSignalSpy changed(&model, &ThemeModel::themeChanged);
        model.toggleTheme();
        QCOMPARE(model.themeName(), QString("dark"));
        QCOMPARE(model.themeType(), ThemeModel::Dark);
        QVERIFY(model.themeData().dark);
        QCOMPARE(model.themeData().textColor, QColor(Qt::white));
        model.toggleTheme();
        QCOMPARE(model.themeName(), QString("light"));
        // Compares the whole theme, not just the text colour, to show that nothing of the dark one
        // remains.
        QCOMPARE(model.themeData(), ThemeModel::lightTheme());
        QCOMPARE(changed.count(), 2);
    }

    void localization()
    {
        const CloudAppLocalizationDelegate delegate;
        // The language decides and not the country: both English locales are accepted, the Chinese
        // one is not, although the replaced labels are Chinese.
        QVERIFY(delegate.isSupported(QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(delegate.isSupported(QLocale(QLocale::English, QLocale::UnitedKingdom)));
        QVERIFY(!delegate.isSupported(QLocale(QLocale::Chinese, QLocale::China)));
        QCOMPARE(delegate.toString(), QString("CloudAppLocalization.delegate(en_US)"));

        // load() hands over a plain pointer, which is owned here. installTranslator() does not
        // take ownership, so the translator is removed again at the end, before the pointer
        // deletes it.
        std::unique_ptr<CloudAppLocalization> labels(delegate.load(QLocale(QLocale::English, QLocale::UnitedStates)));
        QCoreApplication::installTranslator(labels.get());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Close"), QString("关闭"));
        QCOMPARE(QCoreApplication::translate("CloudAppLocalization", "View licenses"), QString("查看许可证"));
        QCOMPARE(QCoreApplication::translate("CloudAppLocalization", "Licenses"), QString("许可证"));
        // Every other label stays English.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
        QCOMPARE(QCoreApplication::translate("QQuickTextEdit", "Copy"), QString("Copy"));
        QCoreApplication::removeTranslator(labels.get());
    }

    void deploymentSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("saas");
        QTest::addColumn<QString>("site");
        // Taken from a fresh Settings object rather than written out, so the rows stay right if
        // the built-in addresses change.
        const QString defaultSaas = Deployment::Settings{}.saasBaseUrl;
        const QString defaultSite = Deployment::Settings{}.cloudSiteBaseUrl;
        QTest::newRow("one key, others default") << QByteArray("{\"saasBaseUrl\":\"http://127.0.0.1:9\"}") << true << QString("http://127.0.0.1:9") << defaultSite;
        QTest::newRow("empty object") << QByteArray("{}") << true << defaultSaas << defaultSite;
        // Three ways to fail: text that is not JSON, valid JSON that is not an object, and a known
        // key whose value is not a string. Their empty addresses are placeholders that the test
        // does not compare.
        QTest::newRow("not json") << QByteArray("saasBaseUrl=x") << false << QString() << QString();
        QTest::newRow("array") << QByteArray("[]") << false << QString() << QString();
        QTest::newRow("wrong type") << QByteArray("{\"saasBaseUrl\":5}") << false << QString() << QString();
    }

    void deploymentSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(QString, saas);
        QFETCH(QString, site);
        QTemporaryDir dir;
        const QString path = dir.filePath("deployment.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered content, which load() could otherwise miss when it opens
        // the file itself.
        file.close();
        const QString error = Deployment::load(path, true);
        // An empty text from load() means success; anything else is the message to show.
        QCOMPARE(error.isEmpty(), ok);
        if (ok) {
            QCOMPARE(Deployment::settings().saasBaseUrl, saas);
            QCOMPARE(Deployment::settings().cloudSiteBaseUrl, site);
        } else {
            QVERIFY2(error.contains(path), qPrintable(error)); // the message names the file
        }
        // The settings belong to the whole process, so the defaults are put back for the tests
        // that follow.
        Deployment::setSettings({});
    }

    void deploymentFileMissing()
    {
        // The second argument says whether the file must exist: with false a missing one is no
        // error, with true the message names the path.
        QVERIFY(Deployment::load("/nonexistent/tallyra-deployment.json", false).isEmpty());
        QVERIFY(Deployment::load("/nonexistent/tallyra-deployment.json", true).contains("/nonexistent/tallyra-deployment.json"));
    }

    // An installed program finds its settings beside itself or in the system's configuration
    // folders (here two stand-in folders through XDG_CONFIG_DIRS), never in the user's own.
    void deploymentLookupPaths()
    {
        QTemporaryDir dir;
        const ConfigFolders folders(dir);
        // The file beside the program comes first in the list, ahead of the system folders.
        QStringList expected{QDir(QCoreApplication::applicationDirPath()).filePath("tallyra-deployment.json")};
#if defined(Q_OS_WIN)
        // The variable holds backslashes, while Qt's paths use forward slashes; without the
        // conversion the texts would differ.
        expected.append(QDir::fromNativeSeparators(qEnvironmentVariable("ProgramData")) + "/Tallyra/tallyra-deployment.json");
#endif
        expected << folders.deploymentFile("system1") << folders.deploymentFile("system2");
        // The whole list is compared, so an extra entry for the user's folder would fail the test
        // as well as a wrong order.
        QCOMPARE(Deployment::lookupPaths(), expected);
    }

    void deploymentFromLookupPaths_data()
    {
        QTest::addColumn<QStringList>("files"); // folder=content
        QTest::addColumn<QString>("saas");      // expected address, or "error:<folder>"
        const QString defaultSaas = Deployment::Settings{}.saasBaseUrl;
        QTest::newRow("none: built-in defaults") << QStringList{} << defaultSaas;
        QTest::newRow("first system folder wins")
            << QStringList{"system1={\"saasBaseUrl\":\"http://one\"}", "system2={\"saasBaseUrl\":\"http://two\"}"}
            << "http://one";
        QTest::newRow("second when the first has none")
            << QStringList{"system2={\"saasBaseUrl\":\"http://two\"}"} << "http://two";
        QTest::newRow("the user's folder is not read")
            << QStringList{"user={\"saasBaseUrl\":\"http://user\"}"} << defaultSaas;
        // A broken file is not skipped: the valid one in the second folder must not hide the
        // mistake in the first.
        QTest::newRow("a broken first file stops the start")
            << QStringList{"system1=saasBaseUrl=x", "system2={\"saasBaseUrl\":\"http://two\"}"} << "error:system1";
    }

    void deploymentFromLookupPaths()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, saas);
        QTemporaryDir dir;
        ConfigFolders folders(dir);
        // Splits at the first "=" only, and the rest is kept whole: "system1=saasBaseUrl=x" gives
        // the key "system1" and the content "saasBaseUrl=x".
        for (const QString &entry : std::as_const(files))
            QVERIFY(folders.write(entry.section('=', 0, 0), entry.section('=', 1).toUtf8()));
        // A value from an earlier load. In the rows that expect the defaults it must be gone, so
        // finding no file has to reset the settings and not leave them as they were.
        Deployment::setSettings({.saasBaseUrl = "http://left-over"});
        const QString error = Deployment::loadFromLookupPaths();
        if (saas.startsWith("error:")) {
            // Skips the six characters of "error:"; what remains is the key of the folder whose
            // file the message must name.
            const QString path = folders.deploymentFile(saas.mid(6));
            QVERIFY2(error.contains(path), qPrintable(error));
        } else {
            QCOMPARE(error, QString());
            QCOMPARE(Deployment::settings().saasBaseUrl, saas);
        }
        Deployment::setSettings({});
    }

    void startRoute_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("route");
        // Only a name and a token together lead to the home page; either one alone is treated like
        // nothing stored.
        QTest::newRow("nothing stored") << "" << "" << "/login";
        QTest::newRow("name only") << "张三" << "" << "/login";
        QTest::newRow("token only") << "" << "tok" << "/login";
        QTest::newRow("both") << "张三" << "tok" << "/home";
    }

    void startRoute()
    {
        QFETCH(QString, userName);
        QFETCH(QString, token);
        QFETCH(QString, route);
        QTemporaryDir dir;
        const QString ini = dir.filePath("p.ini");
        {
            // The block ends this object before Preferences opens the same file, and its
            // destructor writes the values to disk.
            QSettings plain(ini, QSettings::IniFormat);
            // Empty values are not written at all, so these rows test a missing key and not an
            // empty one.
            if (!userName.isEmpty())
                plain.setValue("userName", userName);
            if (!token.isEmpty())
                plain.setValue("token", token);
        }
        // A random name gives each row a secret store of its own, apart from those of other rows
        // and runs.
        Preferences prefs(new QSettings(ini, QSettings::IniFormat),
                          new SecretStore("tallyra-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces)));
        QCOMPARE(QCoro::waitFor(SplashState::startRoute(&prefs)), route);
    }

    // The half second of the splash screen counts from the first frame the window shows: a
    // window that takes long to appear still shows the splash screen for the whole pause.
    void splashPauseCountsFromTheFirstFrame()
    {
        QTemporaryDir dir;
        useFreshPreferences(dir);
        // Created before the splash screen is started, so a push that comes too early is counted
        // as well.
        QSignalSpy pushes(Navigator::instance(), &Navigator::pushRequested);
        QQuickWindow window;
        window.resize(200, 200);
        SplashState splash;
        splash.jumpWhenShown(&window);

        // Not shown yet: the pause has not begun.
        QTest::qWait(SplashState::kDelayMs + 200);
        QCOMPARE(pushes.count(), 0);

        QElapsedTimer sinceFirstFrame;
        // frameSwapped can be emitted on the render thread. A direct connection starts the clock
        // at the moment of the swap; a queued one would start it later and make the measured pause
        // look too short.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            // The signal comes with every frame, and only the first may start the clock.
            if (!sinceFirstFrame.isValid())
                sinceFirstFrame.start();
        }, Qt::DirectConnection);
        window.show();
        QVERIFY(pushes.wait(5000));
        QVERIFY(sinceFirstFrame.isValid());
        QVERIFY2(sinceFirstFrame.elapsed() >= SplashState::kDelayMs, qPrintable(QString::number(sinceFirstFrame.elapsed())));
        // Fresh preferences hold neither name nor token, so the route is the login page.
        QCOMPARE(pushes.at(0).at(0).toString(), QString("/login"));
        finishPreferences();
    }
};

// Supplies main() with an application object, which the timers, signals and the window need. The
// moc output is included after it because the Q_OBJECT class is defined in a source file rather
// than in a header.
QTEST_MAIN(TestShellServices)
#include "tst_shellservices.moc"
