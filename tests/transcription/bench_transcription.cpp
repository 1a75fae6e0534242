// Transcription benchmarks: uploading a 100 MB audio file to a loopback server (the client's
// peak memory growth, and its time against the curl command's for the same form to the same
// server in the same run), and the longest stall of the event loop while the model loads a
// 10,000-task list, against reading, sorting and filtering it on the event loop.
// Run with --serve it is the loopback server for the upload (a separate process, so that only
// the client's memory is measured).
#include "asrdatamodel.h"
#include "asrresponseitem.h"
#include "asrservice.h"
#include "asrtaskorder.h"
#include "benchprocess.h"
#include "stallmeter.h"
#include "dioutil.h"
#include "testserver.h"

#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kAudioBytes = 100 * 1024 * 1024;

QByteArray listReply(int tasks);

// Takes uploads, and answers the task list with 10,000 tasks.
int serve(int argc, char *argv[])
{
    const ScriptedReply list = ScriptedReply::json(listReply(10000));
    return serveLoopback(argc, argv, [list](TestServer &server) {
        server.setHandler([list](const RecordedRequest &request) {
            return request.path() == u"/api/asr/getListData" ? list : ScriptedReply::json("{}");
        });
    });
}

// A list reply as the service sends it: times in several ISO 8601 forms, a few unparsable.
QByteArray listReply(int tasks)
{
    QJsonArray data;
    const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < tasks; ++i) {
        const QDateTime time = start.addSecs(qint64(i) * 7919 % (365 * 86400));
        QString text;
        switch (i % 4) {
        case 0:
            text = time.toString(Qt::ISODate);
            break;
        case 1:
            text = time.toOffsetFromUtc(8 * 3600).toString(Qt::ISODateWithMs);
            break;
        case 2:
            text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        default:
            text = i % 100 == 3 ? QStringLiteral("unknown") : time.toString(Qt::ISODateWithMs);
        }
        data.append(QJsonObject {{"id", QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'))},
            {"fileName", (i % 10 == 0 ? QStringLiteral("部门会议%1.mp3") : QStringLiteral("访谈录音%1.wav")).arg(i)},
            {"language", 10 + i % 12}, {"startTime", text},
            {"ossNoneWord", QStringLiteral("https://results.example/%1.docx").arg(i)}, {"state", i % 3}});
    }
    return QJsonDocument(QJsonObject {{"code", 200}, {"data", data}}).toJson(QJsonDocument::Compact);
}

} // namespace

class BenchTranscription : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uploadHundredMegabytes()
    {
        const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        QVERIFY2(!curl.isEmpty(), "curl is needed for the comparison");
        QTemporaryDir dir;
        const QString audio = dir.filePath(QStringLiteral("会议录音.wav"));
        {
            QFile file(audio);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(kAudioBytes)); // sparse: no disk traffic on either side
        }

        QProcess server;
        const QString base = startLoopbackProcess(server, 60000);
        QVERIFY(!base.isEmpty());
        const QString url = AsrService::uploadAddress(base, QStringLiteral("10"));
        const QString token = QStringLiteral("bench-token");

        // Warm up the HTTP stack so the measurement sees the upload, not first-use set-up.
        const QString small = dir.filePath(QStringLiteral("small.wav"));
        {
            QFile file(small);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'w'));
        }
        QVERIFY(QCoro::waitFor(AsrService::postFile(url, token, QStringLiteral("10"), small)).ok());

        const auto clientUpload = [&]() -> qint64 {
            QElapsedTimer timer;
            timer.start();
            const HttpReply reply = QCoro::waitFor(AsrService::postFile(url, token, QStringLiteral("10"), audio));
            return reply.ok() ? timer.elapsed() : -1;
        };
        // curl's own transfer time (its start-up excluded), in ms; -1 on failure.
        const auto curlUpload = [&]() -> double {
            QProcess process;
            // "Expect:" off, as the client sends the body right after the headers.
            process.start(curl,
                {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                    QStringLiteral("%{time_total}"), QStringLiteral("-H"), QStringLiteral("Expect:"),
                    QStringLiteral("-H"), QStringLiteral("Authorization: ") + token, QStringLiteral("-F"),
                    QStringLiteral("type=10"), QStringLiteral("-F"),
                    QStringLiteral("file=@%1;type=application/octet-stream").arg(audio), url});
            if (!process.waitForFinished(120000) || process.exitCode() != 0)
                return -1;
            bool ok = false;
            const double seconds = process.readAllStandardOutput().trimmed().toDouble(&ok);
            return ok ? seconds * 1000.0 : -1;
        };

        QVERIFY(resetPeak());
        const qint64 before = statusKb("VmRSS");
        QList<double> clientRuns;
        QList<double> curlRuns;
        // Alternating, as other processes share the machine; best and median of each.
        constexpr int kRuns = 11;
        for (int run = 0; run < kRuns; ++run) {
            const qint64 client = clientUpload();
            QVERIFY(client >= 0);
            clientRuns.append(double(client));
            const double viaCurl = curlUpload();
            QVERIFY(viaCurl >= 0);
            curlRuns.append(viaCurl);
        }
        const qint64 peakGrowthKb = statusKb("VmHWM") - before;
        server.kill();
        server.waitForFinished();

        std::sort(clientRuns.begin(), clientRuns.end());
        std::sort(curlRuns.begin(), curlRuns.end());
        const auto median = [](const QList<double> &runs) { return runs.at(runs.size() / 2); };
        const double bestRatio = clientRuns.first() / std::max(0.001, curlRuns.first());
        const double medianRatio = median(clientRuns) / std::max(0.001, median(curlRuns));
        qInfo("100 MB upload (curl: its own transfer time), best of %d: client %.0f ms, curl %.0f ms, "
              "ratio %.2f (goal: at most 1.10); median: client %.0f ms, curl %.0f ms, ratio %.2f",
            kRuns, clientRuns.first(), curlRuns.first(), bestRatio, median(clientRuns), median(curlRuns), medianRatio);
        qInfo("Client peak memory growth over the uploads: %lld kB = %.1f MB (goal: at most 16 MB, ratio %.2f)",
            peakGrowthKb, double(peakGrowthKb) / 1024.0, double(peakGrowthKb) / (16.0 * 1024.0));
        // Memory is not timing: a file held in memory would be a fault, on any machine.
        if (kPeakMemoryIsMeaningful)
            QVERIFY2(peakGrowthKb <= 16 * 1024, "the upload must stream from disk");
    }

    void readSortFilterTenThousandTasks()
    {
        const QByteArray body = listReply(10000);
        QProcess server;
        const QString base = startLoopbackProcess(server, 60000);
        QVERIFY(!base.isEmpty());
        AsrDataModel::Services services;
        services.token = []() -> QCoro::Task<QString> { co_return QStringLiteral("bench-token"); };
        services.saasBaseUrl = base;
        AsrDataModel model(std::move(services));
        model.setSearchText(QStringLiteral("会议"));

        // The longest time the event loop went without turning while the model loaded the list
        // (reply, reading, sorting, filtering, the new rows), over five loads.
        StallMeter meter;
        QList<double> stalls;
        for (int run = 0; run < 5; ++run) {
            meter.start();
            QCoro::waitFor(model.getList(3));
            // Let the event loop run on (anything left for the event loop after the load); QTest::qWait would sleep in between.
            QEventLoop settle;
            QTimer::singleShot(50, &settle, &QEventLoop::quit);
            settle.exec();
            stalls.append(meter.stop());
            QCOMPARE(model.taskList()->count(), 1000);
        }
        server.kill();
        server.waitForFinished();

        // The peer: the same reply read, sorted and filtered on the event loop (the client's
        // decoding rule, then the records), as a load did before.
        const auto readSortFilter = [&body] {
            HttpReply reply;
            reply.encodedBody = body;
            reply.contentType = "application/json";
            decodeReplyBody(reply);
            return arrangeTasks(readAsrResponseItems(reply.body()), QStringLiteral("desc"), QStringLiteral("会议"));
        };
        QList<double> inline_;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QList<AsrResponseItem> shown = readSortFilter();
            inline_.append(double(timer.nsecsElapsed()) / 1e6);
            QCOMPARE(shown.size(), 1000);
        }
        std::sort(stalls.begin(), stalls.end());
        std::sort(inline_.begin(), inline_.end());
        const double stall = stalls[2];
        qInfo("10,000-task reply (%.1f MB) read, sorted and filtered by the model: longest event-loop stall %.1f ms "
              "median of 5 (%.1f-%.1f; goal <= 16 ms, %s); the same on the event loop: %.1f ms (%.1f-%.1f); ratio %.2f",
            double(body.size()) / 1048576.0, stall, stalls.first(), stalls.last(), stall <= 16 ? "met" : "not met",
            inline_[2], inline_.first(), inline_.last(), stall / inline_[2]);

        // Unfiltered, every time parsed and sorted.
        const QJsonValue json = QJsonDocument::fromJson(body).object();
        QList<AsrResponseItem> all;
        QBENCHMARK
        {
            all = arrangeTasks(readAsrResponseItems(json), QStringLiteral("asc"), QString());
        }
        QCOMPARE(all.size(), 10000);
    }
};

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--serve") == 0)
            return serve(argc, argv);
    }
    QGuiApplication app(argc, argv);
    BenchTranscription bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_transcription.moc"
