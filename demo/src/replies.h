#pragma once

#include <QJsonObject>
#include <QString>

namespace httplib {
struct Response;
}

namespace demo {

// Every reply of the demo goes through these, so that bodies, media types and error
// shapes are the same across the four services.
void replyJson(httplib::Response &res, const QJsonObject &body, int status = 200);
void replyJsonText(httplib::Response &res, const QByteArray &json, int status = 200);

// {"success": false, "code": status, "msg": message}
void replyError(httplib::Response &res, int status, const QString &message);

// A small self-contained HTML page; bodyHtml is inserted as it is, so escape what
// came from outside with QString::toHtmlEscaped before building it.
void replyPage(httplib::Response &res, const QString &title, const QString &bodyHtml,
               int status = 200);

// Default message for a status the handlers do not word themselves.
QString statusMessage(int status);

} // namespace demo
