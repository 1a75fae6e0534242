#pragma once

// One measured start, shared by the client and the floor program of bench_startup: the time
// from the kernel starting the process to the window's first frame, and the private memory once
// the window is idle. Printed on stdout as "<ms> <private kB> <resident kB> <cpu ms>", the last
// being the processor time the process had used by its first frame (less swayed by other
// processes than the time on the clock).
//
// Private memory is the pages this process has written (Anonymous: heap, other anonymous
// memory, relocated data). Clean pages of the shared libraries count as private only while no
// other process maps them, which on a shared machine changes from one start to the next; and
// Private_Dirty would also count the program's own file pages while the page cache has not yet
// written them back, as happens for a benchmark started right after it was linked.

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <ctime>
#include <unistd.h>

namespace StartupProbe {

// After the first frame the window is idle by then, and the splash screen's 500 ms (which
// started before that frame) have not run out.
inline constexpr int kIdleAfterMs = 250;

// Milliseconds since this process was started by the kernel.
inline double millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the file
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    return (nowSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Processor time used by all threads of this process, in milliseconds.
inline double processorMilliseconds()
{
    timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1000.0 + double(used.tv_nsec) / 1e6;
}

// Anonymous memory in kB, and the resident set.
inline std::pair<qint64, qint64> privateAndResidentKb()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    qint64 privateKb = 0, residentKb = 0;
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            if (parts[0] == "Anonymous:")
                privateKb += parts[1].toLongLong();
            else if (parts[0] == "Rss:")
                residentKb = parts[1].toLongLong();
        }
    }
    return {privateKb, residentKb};
}

// Watches the window that engine is about to load; prints the figures once idle and quits.
inline void watch(QGuiApplication &app, QQmlApplicationEngine &engine)
{
    struct FirstFrame {
        double ms = -1;
        double processorMs = -1;
    };
    auto *firstFrame = new FirstFrame;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&app, firstFrame](QObject *root) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            return;
        // Emitted on the render thread where there is one: timed there, the rest on this thread.
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&app, firstFrame] {
            if (firstFrame->ms >= 0)
                return;
            firstFrame->ms = millisecondsSinceProcessStart();
            firstFrame->processorMs = processorMilliseconds();
            QMetaObject::invokeMethod(&app, [&app, firstFrame] {
                QTimer::singleShot(kIdleAfterMs, &app, [&app, firstFrame] {
                    const auto [privateKb, residentKb] = privateAndResidentKb();
                    QTextStream(stdout) << firstFrame->ms << ' ' << privateKb << ' ' << residentKb << ' '
                                        << firstFrame->processorMs << '\n';
                    delete firstFrame;
                    app.quit();
                });
            }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
    });
}

} // namespace StartupProbe
