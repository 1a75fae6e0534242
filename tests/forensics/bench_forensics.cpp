// Evidence-collection benchmarks: the client's peak memory while submitting ten 10 MB images
// to a loopback platform, and the longest stall of the event loop while a large "/getlist"
// reply is fetched and shown, against the time reading it on the event loop would take.
// Run with --serve it is the loopback platform (a separate process, so that only the client's
// memory and time are measured).
#include "benchprocess.h"
#include "stallmeter.h"
#include "draftdatamodel.h"
#include "draftservice.h"
#include "dioutil.h"
#include "myapp.h"
#include "testserver.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

#include <tallyra_qmlplugins.h>

namespace {

QByteArray getlistReply(int projects, int drafts, int images)
{
    // A small real picture as each evidence image.
    const QByteArray img = "data:image/png;base64,"
                           "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQEAPDqPNEBhX1cAAAAAElFTkSuQmCC";
    QByteArray out = R"({"code":0,"data":[)";
    for (int p = 0; p < projects; ++p) {
        out += (p ? "," : "") + QByteArray(R"({"projectid":"p)") + QByteArray::number(p)
               + R"(","projectname":"审计项目 )" + QByteArray::number(p) + R"(","drafts":[)";
        for (int d = 0; d < drafts; ++d) {
            const QByteArray id = QByteArray::number(p) + '-' + QByteArray::number(d);
            out += (d ? "," : "") + QByteArray(R"({"draftid":")") + id + R"(","draftname":"底稿 )" + id
                   + R"(","draftstatus":"编制中","draftnumber":"DG-)" + id
                   + R"(","audititem":"现金盘点","auditedunit":"某市财政局","writername":"张三","writedate":"2024-05-01",)"
                   + R"("factstatement":"库存现金与账面一致，未发现异常。","draftevidences":[)";
            for (int i = 0; i < images; ++i)
                out += (i ? "," : "") + QByteArray(R"({"name":"证据)") + QByteArray::number(i) + R"(","img":")" + img + R"("})";
            out += "]}";
        }
        out += "]}";
    }
    return out + "]}";
}

int serve(int argc, char *argv[])
{
    const ScriptedReply projects = ScriptedReply::json(getlistReply(200, 50, 3));
    return serveLoopback(argc, argv, [projects](TestServer &server) {
        server.setHandler([projects](const RecordedRequest &request) {
            return request.path() == u"/getlist" ? projects : ScriptedReply::json("{}");
        });
    });
}

} // namespace

class BenchForensics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void submitTenLargeImages()
    {
        QTemporaryDir dir;
        QList<NewImageItem> items;
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < 10; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int mb = 0; mb < 10; ++mb) {
                chunk.fill(char('a' + i + mb));
                file.write(chunk);
            }
            items.append({QFileInfo(path).fileName(), path});
        }
        chunk = QByteArray();

        QProcess platform;
        const QString host = startLoopbackProcess(platform, 60000);
        QVERIFY(!host.isEmpty());

        // Warm up the HTTP stack so the measurement sees the upload, not first-use set-up.
        QVERIFY(QCoro::waitFor(putFact(host, "u", "p", "d", "warm-up", {items.first()}, "底稿")).ok());

        QVERIFY(resetPeak());
        const qint64 before = statusKb("VmRSS");
        FactResult result;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK_ONCE {
            result = QCoro::waitFor(putFact(host, "审计员", "p", "d1", "事实陈述", items, "底稿"));
        }
        const qint64 elapsed = timer.elapsed();
        const qint64 peakGrowthKb = statusKb("VmHWM") - before;
        platform.kill();
        platform.waitForFinished();
        QVERIFY(result.ok());
        qInfo("Ten 10 MB images: %lld ms, peak memory growth %lld kB (%.1f MB)", elapsed, peakGrowthKb,
              double(peakGrowthKb) / 1024.0);
        if (kPeakMemoryIsMeaningful)
            QVERIFY2(peakGrowthKb <= 16 * 1024, "the upload must stream from disk");
    }

    void readLargeProjectList()
    {
        const QByteArray body = getlistReply(200, 50, 3);
        QProcess platform;
        const QString host = startLoopbackProcess(platform, 60000);
        QVERIFY(!host.isEmpty());

        // The longest time the event loop went without turning while a fetch ran, over three
        // fetches (the first may fill an empty list, the others replace it), as other processes
        // share the machine.
        StallMeter meter;
        // shown: the window showing the list, whose next frame holds the rows the fetch made.
        const auto stalls = [&](QQuickWindow *shown) {
            QList<double> ms;
            for (int run = 0; run < 3; ++run) { // the first may fill an empty list, the others replace it
                meter.start();
                std::optional<QSignalSpy> frames;
                if (shown)
                    frames.emplace(shown, &QQuickWindow::frameSwapped);
                QCoro::waitFor(DraftDataModel::instance()->getProjectList(host, "u", "p"));
                if (frames && frames->isEmpty())
                    frames->wait(20000);
                ms.append(meter.stop());
            }
            std::sort(ms.begin(), ms.end());
            return ms;
        };

        const QList<double> withoutView = stalls(nullptr);
        QCOMPARE(DraftDataModel::instance()->projects()->count(), 200);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Tallyra.Forensics
            ApplicationWindow {
                width: 400; height: 600; visible: true
                ListView {
                    anchors.fill: parent
                    model: DraftDataModel.projects
                    delegate: Label { required property string projectname; required property int draftCount
                                      text: projectname + " [ " + draftCount + " ]" }
                }
            })", QUrl());
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *shown = qobject_cast<QQuickWindow *>(window.get());
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QList<double> withView = stalls(shown);

        // The peer: the same reply read on the event loop (the client's decoding rule, then the
        // records), which is what a fetch held it up for before.
        QList<double> decodeMs, recordsMs;
        for (int run = 0; run < 3; ++run) {
            HttpReply reply;
            reply.encodedBody = body;
            reply.contentType = "application/json";
            QElapsedTimer readTimer;
            readTimer.start();
            decodeReplyBody(reply);
            decodeMs.append(double(readTimer.nsecsElapsed()) / 1e6);
            readTimer.restart();
            const ProjectListReading reading = DraftDataModel::readProjectList(reply.body());
            recordsMs.append(double(readTimer.nsecsElapsed()) / 1e6);
            QCOMPARE(reading.projects.size(), 200);
        }
        std::sort(decodeMs.begin(), decodeMs.end());
        std::sort(recordsMs.begin(), recordsMs.end());
        const double peer = decodeMs[1] + recordsMs[1];
        const double stall = withView[1];
        qInfo("longest event-loop stall while fetching and showing the %.1f MB \"/getlist\" (200 x 50 x 3): %.1f ms "
              "median of 3 (%.1f-%.1f; goal <= 16 ms, %s); reading it on the event loop: %.1f ms (JSON decoding "
              "%.1f ms, records %.1f ms); ratio %.2f",
            double(body.size()) / 1048576.0, stall, withView.first(), withView.last(), stall <= 16 ? "met" : "not met",
            peer, decodeMs[1], recordsMs[1], stall / peer);
        qInfo("  without a view showing the projects: %.1f ms median (%.1f-%.1f)", withoutView[1], withoutView.first(),
            withoutView.last());
        platform.kill();
        platform.waitForFinished();
    }
};

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--serve") == 0)
            return serve(argc, argv);
    }
    QGuiApplication app(argc, argv);
    // The screens measured as users see them: the program's style, fonts and locale.
    MyApp::applyApplicationSettings(app);
    MyApp::applyFonts();
    BenchForensics bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_forensics.moc"
