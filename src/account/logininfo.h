#pragma once

#include <QJsonValue>
#include <QString>

// The account details that the token check returns.
struct LoginInfo {
    QString username = QStringLiteral("N/A");
    QString clientName = QStringLiteral("未登录");
    QString description = QStringLiteral("N/A");
    bool enabled = false;
    QString clientId = QStringLiteral("N/A");
};

// Reads the token check reply's "data"."clientInfo" in the fixed order username, clientName,
// description, enabled, clientId. Absent or null members keep their defaults; the first thing
// of the wrong type ends the reading, so it and every later field keep their defaults.
LoginInfo readLoginInfo(const QJsonValue &body);
