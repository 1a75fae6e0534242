/*
 * Gets the token first and opens the browser second, stopping at the first step that fails. The
 * prefix is taken by value because it is still needed after the wait for the token.
 */
#include "webtools.h"

#include "accesstoken.h"
#include "feedback.h"
#include "platform.h"

#include <QUrl>

QCoro::Task<> jumpToWeb(QString urlPrefix)
{
    const CallResult<QString> token = co_await getSaaSToken();
    if (!token.ok())
        co_return;
    if (token.value.isEmpty()) {
        Feedback::instance()->showAlert(QStringLiteral("提示"), QStringLiteral("系统登录失败"));
        co_return;
    }
    const LaunchResult launched = co_await Platform::launcherToWeb(QUrl(urlPrefix + token.value));
    if (!launched.ok())
        Feedback::instance()->showAlert(QStringLiteral("异常信息"), launched.error);
}
