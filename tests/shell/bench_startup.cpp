// Start-up benchmark: the time from process start to the splash screen's first frame and the
// private memory once idle, against the floor program (the smallest Qt Quick Controls Material
// window showing one coloured page, built beside this benchmark). The two start in turns, as
// fresh processes, N times each (default 15); the medians, their ranges and the ratios are
// printed with their goals. With --once this is one measured start of the client.
#include "myapp.h"
#include "startupprobe.h"

#include <QDir>
#include <QProcess>

#include <tallyra_qmlplugins.h>

#include <algorithm>

namespace {

// The figures of one child start, as measure() reads them. A negative time stands for a figure
// that was not taken.
struct Start {
    double firstFrameMs = -1;
    qint64 privateKb = 0;
    double processorMs = -1;
};

// Runs program to its end and appends its figures to starts. On a false return the list is
// unchanged, so it holds complete starts only.
bool measure(const QString &program, const QStringList &arguments, QList<Start> &starts)
{
    QProcess child;
    // The child's messages pass on to the terminal and stay out of the standard output that is
    // parsed below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    // This also returns false when the program cannot be started. A child still running after a
    // minute is killed as QProcess is destroyed.
    if (!child.waitForFinished(60000))
        return false;
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    // The line holds first frame, private kB, resident kB and processor time, so "400.5 30000
    // 90000 350.2" becomes {400.5, 30000, 350.2}. The resident set is dropped.
    if (values.size() != 4 || values[0].toDouble() < 0)
        return false;
    starts.append({values[0].toDouble(), values[1].toLongLong(), values[3].toDouble()});
    return true;
}

template<typename T>
struct Spread {
    T median, min, max;
};

// Takes the list by value because it sorts it. The list must not be empty. For an even count the
// upper of the two middle values is the median: of 4 values, the one at index 2.
template<typename T>
Spread<T> spreadOf(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return {values.at(values.size() / 2), values.first(), values.last()};
}

} // namespace

int main(int argc, char *argv[])
{
    // measure() starts this same executable with --once. The probe must be connected before the
    // window is loaded, as it waits for the engine's objectCreated signal; it also ends the event
    // loop.
    if (argc > 1 && qstrcmp(argv[1], "--once") == 0) {
        QGuiApplication app(argc, argv);
        MyApp::applyApplicationSettings(app);
        QQmlApplicationEngine engine;
        StartupProbe::watch(app, engine);
        MyApp::loadWindow(engine);
        return app.exec();
    }

    QCoreApplication app(argc, argv);
    // Text that is no number converts to 0 and is raised to 1, so the lists handed to spreadOf()
    // are never empty.
    const int runs = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 15);
    const QString floor = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("startup_floor"));
    QList<Start> client, floorStarts;
    for (int i = 0; i < runs; ++i) {
        // In turns, each going first every other time, so that a busy moment touches both.
        const bool clientFirst = i % 2 == 0;
        // Round 0 runs the client and then the floor, round 1 the floor and then the client.
        for (int turn = 0; turn < 2; ++turn) {
            const bool ok = (turn == 0) == clientFirst
                ? measure(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")}, client)
                : measure(floor, {}, floorStarts);
            // One failed start ends the whole benchmark, so both lists always have the same length
            // when they are compared.
            if (!ok) {
                qCritical("A start did not report its figures");
                return 1;
            }
        }
    }

    const auto frames = [](const QList<Start> &starts) {
        QList<double> values;
        for (const Start &start : starts)
            values.append(start.firstFrameMs);
        return spreadOf(values);
    };
    const auto processor = [](const QList<Start> &starts) {
        QList<double> values;
        for (const Start &start : starts)
            values.append(start.processorMs);
        return spreadOf(values);
    };
    const auto memory = [](const QList<Start> &starts) {
        QList<qint64> values;
        for (const Start &start : starts)
            values.append(start.privateKb);
        return spreadOf(values);
    };
    const auto clientFrame = frames(client), floorFrame = frames(floorStarts);
    const auto clientMemory = memory(client), floorMemory = memory(floorStarts);
    const auto clientProcessor = processor(client), floorProcessor = processor(floorStarts);
    // Ratios are taken between the medians, not start by start.
    const double timeRatio = clientFrame.median / floorFrame.median;
    const double memoryRatio = double(clientMemory.median) / double(floorMemory.median);

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "platform " << qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")) << ", " << runs
        << " starts each of the client and the floor, in turns\n";
    out << "first frame: client median " << clientFrame.median << " ms (" << clientFrame.min << "-" << clientFrame.max
        << "), floor " << floorFrame.median << " ms (" << floorFrame.min << "-" << floorFrame.max << ")\n";
    out << "processor time to the first frame: client median " << clientProcessor.median << " ms ("
        << clientProcessor.min << "-" << clientProcessor.max << "), floor " << floorProcessor.median << " ms ("
        << floorProcessor.min << "-" << floorProcessor.max << "), ratio "
        << QString::number(clientProcessor.median / floorProcessor.median, 'f', 2) << "\n";
    out << "private memory idle: client median " << clientMemory.median / 1024.0 << " MB ("
        << clientMemory.min / 1024.0 << "-" << clientMemory.max / 1024.0 << "), floor " << floorMemory.median / 1024.0
        << " MB (" << floorMemory.min / 1024.0 << "-" << floorMemory.max / 1024.0 << ")\n";
    // The goals are tested on the unrounded ratios: 1.1503 is printed as 1.150 and is still not
    // met.
    out.setRealNumberPrecision(3);
    out << "ratio to the floor: time " << timeRatio << " (goal <= 1.15, " << (timeRatio <= 1.15 ? "met" : "not met")
        << "), memory " << memoryRatio << " (goal <= 1.10, " << (memoryRatio <= 1.10 ? "met" : "not met") << ")\n";
    // A missed goal is only printed; the exit code tells of failed starts alone.
    return 0;
}
