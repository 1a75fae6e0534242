#pragma once

#include "httptestclient.h"

// Signs in to the demo cloud service and returns the token ("" when refused).
QString signIn(HttpTestClient &client, const QString &baseUrl, const QString &loginName,
               const QString &password, int ttlSeconds = 7200);

// The demo accounts shipped in the seed data.
inline const QString kDemoUser = QStringLiteral("demo");
inline const QString kDemoPassword = QStringLiteral("demo123");
inline const QString kDisabledUser = QStringLiteral("disabled");
inline const QString kPlatformUser = QStringLiteral("auditor");
inline const QString kPlatformPassword = QStringLiteral("audit123");
