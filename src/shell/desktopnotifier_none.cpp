// Systems without the freedesktop notification service (Windows, macOS): no notice is shown.
// Windows' own notices need either Qt Widgets (QSystemTrayIcon) or the WinRT toast interface
// with a registered application id, neither of which the program has.
#include "desktopnotifier.h"

bool DesktopNotifier::subscribe()
{
    return false;
}

void DesktopNotifier::notice(const QString &)
{
}
