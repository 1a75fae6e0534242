/*
 * Fills HTTP responses in the few shapes the services use: JSON objects, ready JSON text, error
 * objects and HTML pages. JSON answers pass through replyJsonText, which sets status, body and
 * content type together; replyError and replyJson build on it. statusMessage just supplies a text
 * for a status code and sends nothing.
 */
#include "replies.h"

#include <QJsonDocument>
#include <httplib.h>

namespace demo {

namespace {
constexpr auto kJsonType = "application/json; charset=utf-8";
constexpr auto kHtmlType = "text/html; charset=utf-8";
} // namespace

void replyJson(httplib::Response &res, const QJsonObject &body, int status)
{
    replyJsonText(res, QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

void replyJsonText(httplib::Response &res, const QByteArray &json, int status)
{
    res.status = status;
    // Pointer and length are passed together, so the body does not depend on a terminating null
    // byte.
    res.set_content(json.constData(), size_t(json.size()), kJsonType);
}

// The code member repeats the HTTP status, so a client that looks at the body alone still learns
// it.
void replyError(httplib::Response &res, int status, const QString &message)
{
    replyJson(res,
              QJsonObject{{QStringLiteral("success"), false},
                          {QStringLiteral("code"), status},
                          {QStringLiteral("msg"), message}},
              status);
}

// The title is plain text and is escaped here. bodyHtml is inserted as it stands, so callers must
// escape any outside text they put into it.
void replyPage(httplib::Response &res, const QString &title, const QString &bodyHtml, int status)
{
    // Both values go into a single arg call, which replaces the markers in one pass. With two
    // chained calls, a "%2" inside the title would be taken for the body's place.
    const QString page = QStringLiteral(
                             "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                             "<title>%1</title>\n<style>\n"
                             "body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;"
                             "line-height:1.6;color:#222}\n"
                             ".demo{color:#a15c00;border:1px solid #e0b070;background:#fff8ec;"
                             "padding:.4em .8em;border-radius:4px}\n"
                             "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .6em}\n"
                             "</style>\n</head>\n<body>\n<h1>%1</h1>\n%2\n"
                             "<p class=\"demo\">本页由 Tallyra 本地演示服务生成，仅供演示。</p>\n"
                             "</body>\n</html>\n")
                             .arg(title.toHtmlEscaped(), bodyHtml);
    const QByteArray bytes = page.toUtf8();
    res.status = status;
    res.set_content(bytes.constData(), size_t(bytes.size()), kHtmlType);
}

QString statusMessage(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("请求格式错误");
    case 401:
        return QStringLiteral("未登录或登录已过期");
    case 403:
        return QStringLiteral("没有访问权限");
    case 404:
        return QStringLiteral("请求的资源不存在");
    case 405:
        return QStringLiteral("不支持该请求方法");
    case 413:
        return QStringLiteral("请求体过大");
    case 414:
        return QStringLiteral("请求地址过长");
    default:
        // Codes without their own text fall into two groups: 503 gives the server error text, 409
        // the general failure text.
        return status >= 500 ? QStringLiteral("服务器内部错误") : QStringLiteral("请求失败");
    }
}

} // namespace demo
