#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QProcess;
class TestServer;

// Memory and child-process helpers for the benchmarks: the measured client runs in this process,
// the loopback server in a second copy of the benchmark started with --serve, so that only the
// client's memory and time are counted.

// AddressSanitizer keeps freed memory in quarantine and maps shadow memory beside it, so under
// it a peak resident set says nothing about whether an upload streams: reported, not checked.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryIsMeaningful = false;
#else
inline constexpr bool kPeakMemoryIsMeaningful = true;
#endif

// A "/proc/self/status" figure in kB ("VmRSS", "VmHWM"), or -1 when it cannot be read.
qint64 statusKb(const QByteArray &field);

// Starts a new peak: VmHWM falls back to the current resident set.
bool resetPeak();

// The --serve side: a TestServer that keeps no bodies, set up by configure, its port printed on
// stdout; runs until killed.
int serveLoopback(int argc, char *argv[], const std::function<void(TestServer &)> &configure = {});

// Starts this program with --serve; returns the server's base address, or "" when it did not
// answer within timeoutMs.
QString startLoopbackProcess(QProcess &process, int timeoutMs);
