// Systems with neither the freedesktop notification service nor Windows' notification area:
// no notice is shown.
#include "desktopnotifier.h"

// Nothing beyond the common part: no platform state is ever made.
struct DesktopNotifier::Native {};

void DesktopNotifier::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

bool DesktopNotifier::subscribe()
{
    return false;
}

void DesktopNotifier::notice(const QString &)
{
}
