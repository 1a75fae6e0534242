// Start-up benchmark: process start to the first rendered frame of the splash screen, and the
// private memory once idle. Run without arguments it starts itself N times (default 15) as
// fresh processes and prints the median and the spread; with --once it is one measured start.
#include "myapp.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <tallyra_qmlplugins.h>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process was started by the kernel.
double millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the file
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    return (nowSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Private_Clean + Private_Dirty in kB, and the resident set.
std::pair<qint64, qint64> privateAndResidentKb()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    qint64 privateKb = 0, residentKb = 0;
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            if (parts[0] == "Private_Clean:" || parts[0] == "Private_Dirty:")
                privateKb += parts[1].toLongLong();
            else if (parts[0] == "Rss:")
                residentKb = parts[1].toLongLong();
        }
    }
    return {privateKb, residentKb};
}

int measureOnce(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    MyApp::applyApplicationSettings(app);
    QQmlApplicationEngine engine;
    double firstFrame = -1;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *root) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            return;
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
            if (firstFrame < 0)
                firstFrame = millisecondsSinceProcessStart();
        });
    });
    MyApp::loadWindow(engine);
    // Idle: the splash screen is shown; stop before its timer moves on.
    QTimer::singleShot(400, &app, [&] {
        const auto [privateKb, residentKb] = privateAndResidentKb();
        QTextStream(stdout) << firstFrame << ' ' << privateKb << ' ' << residentKb << '\n';
        app.quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--once") == 0)
        return measureOnce(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    QList<double> frames;
    QList<qint64> privates, residents;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!child.waitForFinished(30000))
            return 1;
        const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
        if (values.size() != 3 || values[0].toDouble() < 0)
            return 1;
        frames.append(values[0].toDouble());
        privates.append(values[1].toLongLong());
        residents.append(values[2].toLongLong());
    }
    std::sort(frames.begin(), frames.end());
    std::sort(privates.begin(), privates.end());
    std::sort(residents.begin(), residents.end());
    QTextStream out(stdout);
    out << "platform " << qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")) << ", " << runs << " starts\n";
    out << "first frame: median " << frames[runs / 2] << " ms (min " << frames.first() << ", max " << frames.last()
        << ")\n";
    out << "private memory idle: median " << privates[runs / 2] / 1024.0 << " MB; resident " << residents[runs / 2] / 1024.0
        << " MB\n";
    return 0;
}
