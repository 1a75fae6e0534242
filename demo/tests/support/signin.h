#pragma once

#include "httptestclient.h"

// Signs in to the demo cloud service and returns the token ("" when refused).
QString signIn(HttpTestClient &client, const QString &baseUrl, const QString &loginName,
               const QString &password, int ttlSeconds = 7200);

// Waits until the service refuses token (its time to live has run out), asking its token
// check; false when it still takes the token after timeoutMs.
bool waitUntilRefused(HttpTestClient &client, const QString &baseUrl, const QString &token, int timeoutMs = 20000);

// Waits until the wall clock has moved into the next whole second (the service's start times
// count seconds, so something made after this call has a later one).
bool waitForTheNextSecond();

// The demo accounts shipped in the seed data.
inline const QString kDemoUser = QStringLiteral("demo");
inline const QString kDemoPassword = QStringLiteral("demo123");
inline const QString kDisabledUser = QStringLiteral("disabled");
inline const QString kPlatformUser = QStringLiteral("auditor");
inline const QString kPlatformPassword = QStringLiteral("audit123");
