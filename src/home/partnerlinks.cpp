/*
 * Composes the transfer link from the deployment settings and opens it in the browser, with an
 * alert if the launcher reports a failure.
 */
#include "partnerlinks.h"

#include "deployment.h"
#include "feedback.h"
#include "platform.h"
#include "urlencoding.h"

#include <QCoroTask>

namespace {

QCoro::Task<> openInBrowser(QUrl url)
{
    const LaunchResult launched = co_await Platform::launcherToWeb(url);
    if (!launched.ok())
        Feedback::instance()->showAlert(QStringLiteral("异常信息"), launched.error);
}

} // namespace

QUrl PartnerLinks::transferUrl(const QString &cloudSiteBaseUrl, const QString &destination)
{
    // Encoding keeps the destination's own separators out of the outer query: a=1&b=2 becomes
    // a%3D1%26b%3D2.
    return QUrl(cloudSiteBaseUrl + QStringLiteral("/transfer.html?to=") + QString::fromLatin1(encodeUriComponent(destination)));
}

void PartnerLinks::openTransferPage() const
{
    const Deployment::Settings &settings = Deployment::settings();
    openInBrowser(transferUrl(settings.cloudSiteBaseUrl, settings.partnerConfirmUrl));
}
