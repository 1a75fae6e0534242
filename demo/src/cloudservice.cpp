/*
 * Exchanges a name and secret for an access token, reports the account behind a token, and serves
 * the web tool pages opened with one. generateAccessToken() goes through AccountStore's signIn()
 * and then issueToken(); the other handlers use accountForToken(). No state is held here besides
 * the reference to the store, which must outlive this object and its routes.
 */
#include "cloudservice.h"

#include "replies.h"
#include "requestbody.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace demo {

namespace {
constexpr std::size_t kMaxSignInBody = 64 * 1024;
// 2592000 seconds. The bound also keeps the conversion to milliseconds in issueToken() far from
// overflow.
constexpr qint64 kMaxTtlSeconds = 30LL * 24 * 3600;

QString param(const httplib::Request &req, const char *name)
{
    return QString::fromStdString(req.get_param_value(name));
}

// "ttl" as a whole number of seconds in range, or 0.
qint64 readTtl(const QJsonValue &value)
{
    // A number sent as text, such as "3600", is refused.
    if (!value.isDouble())
        return 0;
    const double seconds = value.toDouble();
    // 90 and 90.0 pass, while 1.5, 0 and 2592001 do not. The range is checked before the cast,
    // since casting a double that does not fit qint64 is undefined. As 1 is the smallest lifetime,
    // 0 is free to mean invalid.
    if (seconds != std::floor(seconds) || seconds < 1 || seconds > double(kMaxTtlSeconds))
        return 0;
    return qint64(seconds);
}

// Built member by member so that passwordHash stays out of the reply.
QJsonObject clientInfo(const CloudAccount &account)
{
    return {{QStringLiteral("username"), account.username},
            {QStringLiteral("clientName"), account.clientName},
            {QStringLiteral("description"), account.description},
            {QStringLiteral("enabled"), account.enabled},
            {QStringLiteral("clientId"), account.clientId}};
}
} // namespace

CloudService::CloudService(AccountStore &accounts)
    : accounts_(accounts)
{
}

void CloudService::registerRoutes(Routes &routes)
{
    routes.post("/api/client-info/generateAccessToken",
                [this](const httplib::Request &req, httplib::Response &res,
                       const httplib::ContentReader &reader) {
                    generateAccessToken(req, res, reader);
                });
    routes.get("/api/client-info/checkAccessToken",
               [this](const httplib::Request &req, httplib::Response &res) {
                   checkAccessToken(req, res);
               });
    const std::pair<const char *, QString> tools[] = {
        {"/cloud-service/enterprise/home/no-layout", QStringLiteral("企业画像")},
        {"/cloud-service/ocr/no-layout", QStringLiteral("文字识别OCR")},
        {"/cloud-service/text-compare/no-layout", QStringLiteral("文本比对")},
    };
    for (const auto &tool : tools) {
        // A named copy: clang before 16 cannot capture a structured binding.
        const QString name = tool.second;
        // The name is captured by value because the tools array is gone when this function
        // returns.
        routes.get(tool.first, [this, name](const httplib::Request &req, httplib::Response &res) {
            webTool(name, req, res);
        });
    }
}

void CloudService::generateAccessToken(const httplib::Request &req, httplib::Response &res,
                                       const httplib::ContentReader &reader)
{
    std::string body;
    // A status other than 0 means the body was not read in full and is the reply to give.
    if (const int status = readBody(req, res, reader, kMaxSignInBody, body)) {
        replyError(res, status, statusMessage(status));
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(body), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        replyError(res, 400, QStringLiteral("请求体须为 JSON 对象"));
        return;
    }
    const QJsonObject request = document.object();
    // isString() is false for absent, null and numeric members alike. An empty string passes and
    // is left to the sign-in.
    for (const char *member : {"clientId", "username", "clientSecret"}) {
        if (!request.value(QLatin1String(member)).isString()) {
            replyError(res, 400, QStringLiteral("参数 %1 缺失或不是文本").arg(QLatin1String(member)));
            return;
        }
    }
    const qint64 ttl = readTtl(request.value(QStringLiteral("ttl")));
    if (ttl == 0) {
        replyError(res, 400, QStringLiteral("参数 ttl 须为 1 到 %1 之间的整数秒").arg(kMaxTtlSeconds));
        return;
    }

    const QString clientId = request.value(QStringLiteral("clientId")).toString();
    const QString username = request.value(QStringLiteral("username")).toString();
    const QString secret = request.value(QStringLiteral("clientSecret")).toString();
    // Both names must be the same. If they differ the password is not even checked, and the client
    // gets the same answer as for a wrong one.
    const std::optional<CloudAccount> account =
        clientId == username ? accounts_.signIn(clientId, secret) : std::nullopt;
    if (!account) {
        // A failed sign-in is a regular JSON reply with code 200, not a replyError(), so clients
        // have to look at "success" and not at the code.
        replyJson(res, {{QStringLiteral("success"), false},
                        {QStringLiteral("code"), 200},
                        {QStringLiteral("msg"), QStringLiteral("用户名或密码错误")},
                        {QStringLiteral("data"), QJsonValue::Null}});
        return;
    }
    // The store returns an empty token when it could not save it; handing out success here would
    // give the client nothing to use.
    const QString token = accounts_.issueToken(account->username, ttl);
    if (token.isEmpty()) {
        replyError(res, 500, QStringLiteral("令牌保存失败"));
        return;
    }
    replyJson(res, {{QStringLiteral("success"), true},
                    {QStringLiteral("code"), 200},
                    {QStringLiteral("msg"), QStringLiteral("操作成功")},
                    {QStringLiteral("data"), token},
                    {QStringLiteral("expiresIn"), ttl}});
}

void CloudService::checkAccessToken(const httplib::Request &req, httplib::Response &res) const
{
    const std::optional<CloudAccount> account =
        accounts_.accountForToken(param(req, "accessToken"));
    // A disabled account is not refused: it gets a normal reply whose clientInfo has "enabled" set
    // to false, and the caller decides.
    if (!account) {
        replyError(res, 401, QStringLiteral("访问令牌无效或已过期"));
        return;
    }
    replyJson(res, {{QStringLiteral("success"), true},
                    {QStringLiteral("code"), 200},
                    {QStringLiteral("msg"), QStringLiteral("操作成功")},
                    {QStringLiteral("data"),
                     QJsonObject{{QStringLiteral("clientInfo"), clientInfo(*account)}}}});
}

void CloudService::webTool(const QString &toolName, const httplib::Request &req,
                           httplib::Response &res) const
{
    const QString title = toolName + QStringLiteral(" · Tallyra 云服务");
    // The parameter is "access_token" here but "accessToken" in checkAccessToken(). A page opened
    // by address sends its token in the query, and errors are pages too, not JSON.
    const std::optional<CloudAccount> account =
        accounts_.accountForToken(param(req, "access_token"));
    if (!account) {
        replyPage(res, title,
                  QStringLiteral("<p>访问令牌无效或已过期，请回到 Tallyra 客户端重新打开本工具。</p>"),
                  401);
        return;
    }
    // Unlike checkAccessToken(), a tool page turns disabled accounts away. The check needs a found
    // account, so it follows the 401 case.
    if (!account->enabled) {
        replyPage(res, title, QStringLiteral("<p>该账号已被禁用，无法使用本工具。</p>"), 403);
        return;
    }
    // The values are escaped since they become HTML. Passing them in one arg() call keeps a "%3"
    // inside a client name from being taken for the tool name's place.
    replyPage(res, title,
              QStringLiteral("<p>当前账号：<strong>%1</strong>（%2）</p>\n"
                             "<p>这里是演示版的“%3”工具页面。真实部署中，此处是云服务提供的在线工具。</p>")
                  .arg(account->clientName.toHtmlEscaped(), account->username.toHtmlEscaped(),
                       toolName.toHtmlEscaped()));
}

} // namespace demo
