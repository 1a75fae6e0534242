/*
 * Builds the version text from the build number; the overload without arguments asks the platform
 * for the desktop flag and delegates.
 */
#include "aboutinfo.h"

#include "platform.h"
#include "versioncheck.h"

QString AboutInfo::versionText(bool desktop)
{
    return QStringLiteral("Tallyra移动端应用 ") + (desktop ? QStringLiteral("(桌面版)") : QString())
        + QStringLiteral(" \n(build: ") + QString::number(appBuildNumber) + QStringLiteral(")");
}

QString AboutInfo::versionText()
{
    return versionText(Platform::isDesktop());
}
