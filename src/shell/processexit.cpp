#include "processexit.h"

#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

int ProcessExit::endNow(int exitCode)
{
#ifdef Q_OS_WIN
    // What the runtime's own exit would still write.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(exitCode));
#endif
    return exitCode;
}
