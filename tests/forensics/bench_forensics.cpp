// Evidence-collection benchmarks: the client's peak memory while submitting ten 10 MB images
// to a loopback platform, and the time to read a large "/getlist" reply with the longest
// stall of the event loop while a project list view shows the result.
// Run with --serve it is the loopback platform (a separate process, so that only the client's
// memory and time are measured).
#include "benchprocess.h"
#include "draftdatamodel.h"
#include "draftservice.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <limits>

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
        const QString host = startLoopbackProcess(platform, 20000);
        QVERIFY(!host.isEmpty());

        // Warm up the HTTP stack so the measurement sees the upload, not first-use set-up.
        QVERIFY(QCoro::waitFor(putFact(host, "u", "p", "d", "warm-up", {items.first()})).ok());

        QVERIFY(resetPeak());
        const qint64 before = statusKb("VmRSS");
        FactResult result;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK_ONCE {
            result = QCoro::waitFor(putFact(host, "审计员", "p", "d1", "事实陈述", items));
        }
        const qint64 elapsed = timer.elapsed();
        const qint64 peakGrowthKb = statusKb("VmHWM") - before;
        platform.kill();
        platform.waitForFinished();
        QVERIFY(result.ok());
        qInfo("Ten 10 MB images: %lld ms, peak memory growth %lld kB (%.1f MB)", elapsed, peakGrowthKb,
              double(peakGrowthKb) / 1024.0);
        QVERIFY2(peakGrowthKb <= 16 * 1024, "the upload must stream from disk");
    }

    void readLargeProjectList()
    {
        const QByteArray body = getlistReply(200, 50, 3);
        QProcess platform;
        const QString host = startLoopbackProcess(platform, 20000);
        QVERIFY(!host.isEmpty());

        // The longest time the event loop went without turning while a fetch ran; best of
        // three, as other processes share the machine.
        qint64 longestStall = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestStall = std::max(longestStall, sinceTick.restart());
        });
        const auto bestStall = [&] {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int run = 0; run < 3; ++run) { // the first may fill an empty list, the others replace it
                longestStall = 0;
                sinceTick.start();
                ticker.start();
                QCoro::waitFor(DraftDataModel::instance()->getProjectList(host, "u", "p"));
                QTest::qWait(100); // a shown list builds its rows
                ticker.stop();
                best = std::min(best, longestStall);
            }
            return best;
        };

        const qint64 stallWithoutView = bestStall();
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
        QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(window.get())));
        const qint64 stallWithView = bestStall();

        // The reading alone, as the client does it: the body decoded as JSON, then read into records.
        qint64 bestDecode = std::numeric_limits<qint64>::max();
        qint64 bestRecords = bestDecode;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer readTimer;
            readTimer.start();
            const QString text = QString::fromUtf8(body);
            const QJsonValue json = QJsonDocument::fromJson("[" + body + "]").array().at(0);
            bestDecode = std::min(bestDecode, readTimer.restart());
            const ProjectListReading reading = DraftDataModel::readProjectList(json);
            bestRecords = std::min(bestRecords, readTimer.elapsed());
            QCOMPARE(reading.projects.size(), 200);
        }
        qInfo("200 x 50 x 3 (%.1f MB): reading %lld ms (JSON decoding %lld ms, records %lld ms); longest "
              "event-loop stall during a fetch %lld ms, %lld ms while a list view shows the projects",
              double(body.size()) / 1048576.0, bestDecode + bestRecords, bestDecode, bestRecords,
              stallWithoutView, stallWithView);
        platform.kill();
        platform.waitForFinished();
        QTest::setBenchmarkResult(qreal(stallWithView), QTest::WalltimeMilliseconds);
    }
};

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--serve") == 0)
            return serve(argc, argv);
    }
    QGuiApplication app(argc, argv);
    BenchForensics bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_forensics.moc"
