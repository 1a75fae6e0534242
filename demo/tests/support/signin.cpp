/*
 * Sign-in and waiting helpers for the tests. signIn() posts the credentials as JSON and returns
 * the token from the answer; the two waits poll a condition through QTest::qWaitFor, which keeps
 * events running, and return false on timeout.
 */
#include "signin.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>

QString signIn(HttpTestClient &client, const QString &baseUrl, const QString &loginName,
               const QString &password, int ttlSeconds)
{
    const QJsonObject body{{QStringLiteral("clientId"), loginName},
                           {QStringLiteral("username"), loginName},
                           {QStringLiteral("clientSecret"), password},
                           {QStringLiteral("ttl"), ttlSeconds}};
    const HttpReply reply = client.post(baseUrl + QStringLiteral("/api/client-info/generateAccessToken"),
                                        QJsonDocument(body).toJson(), "application/json");
    // A missing or non-string data member becomes an empty string.
    return reply.json().value(QStringLiteral("data")).toString();
}

bool waitUntilRefused(HttpTestClient &client, const QString &baseUrl, const QString &token, int timeoutMs)
{
    const QString check = baseUrl + QStringLiteral("/api/client-info/checkAccessToken?accessToken=") + token;
    // Each poll is a blocking request, so a slow answer can stretch the wait beyond timeoutMs.
    return QTest::qWaitFor([&] { return client.get(check).status == 401; }, timeoutMs);
}

bool waitForTheNextSecond()
{
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    return QTest::qWaitFor([second] { return QDateTime::currentSecsSinceEpoch() > second; }, 5000);
}
