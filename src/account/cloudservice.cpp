#include "cloudservice.h"

#include "deployment.h"
#include "dioutil.h"
#include "urlencoding.h"

namespace {
// Requested validity of a new token, in seconds; the client measures its own window.
constexpr int kRequestedTtl = 7200;

// The service reads the login name both as client id and as user name. Built outside the
// coroutine: GCC 12 cannot keep an initializer list alive across co_await.
JsonMembers signInBody(const QString &loginName, const QString &password)
{
    return {
        {QStringLiteral("clientId"), loginName},
        {QStringLiteral("username"), loginName},
        {QStringLiteral("clientSecret"), password},
        {QStringLiteral("ttl"), kRequestedTtl},
    };
}
} // namespace

QCoro::Task<CallResult<LoginResult>> login(QString loginName, QString password)
{
    const QUrl url(Deployment::settings().saasBaseUrl + QStringLiteral("/api/client-info/generateAccessToken"));
    const HttpReply reply = co_await DioUtil::getInstance()->post(url, signInBody(loginName, password));
    if (!reply.ok())
        co_return CallResult<LoginResult>{{}, reply.error->message};
    co_return CallResult<LoginResult>{readLoginResult(reply.body()), std::nullopt};
}

QUrl checkAccessTokenUrl(const QString &saasBaseUrl, const QString &token)
{
    return QUrl(saasBaseUrl + QStringLiteral("/api/client-info/checkAccessToken?accessToken=")
                + encodeQueryValue(token));
}

QCoro::Task<CallResult<LoginInfo>> getUserInfo(QString token)
{
    const HttpReply reply =
        co_await DioUtil::getInstance()->get(checkAccessTokenUrl(Deployment::settings().saasBaseUrl, token));
    if (!reply.ok())
        co_return CallResult<LoginInfo>{{}, reply.error->message};
    co_return CallResult<LoginInfo>{readLoginInfo(reply.body()), std::nullopt};
}
