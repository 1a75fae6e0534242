#include "signin.h"

#include <QJsonDocument>

QString signIn(HttpTestClient &client, const QString &baseUrl, const QString &loginName,
               const QString &password, int ttlSeconds)
{
    const QJsonObject body{{QStringLiteral("clientId"), loginName},
                           {QStringLiteral("username"), loginName},
                           {QStringLiteral("clientSecret"), password},
                           {QStringLiteral("ttl"), ttlSeconds}};
    const HttpReply reply = client.post(baseUrl + QStringLiteral("/api/client-info/generateAccessToken"),
                                        QJsonDocument(body).toJson(), "application/json");
    return reply.json().value(QStringLiteral("data")).toString();
}
