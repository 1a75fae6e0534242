#pragma once

#include "callresult.h"
#include "logininfo.h"
#include "loginresult.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// The cloud service's account calls, sent through the shared HTTP client to the deployment's
// saasBaseUrl. Both fail only in transport; an unexpected reply yields the readers' defaults.

// Exchanges a login name and password for an access token.
QCoro::Task<CallResult<LoginResult>> login(QString loginName, QString password);

// Checks a token and returns the account's details.
QCoro::Task<CallResult<LoginInfo>> getUserInfo(QString token);

// The token check address. The token is percent-encoded as a query value, so that "&" or "#"
// in it cannot change the request; letters, digits, "-", "_", "." and "~" stay as they are.
QUrl checkAccessTokenUrl(const QString &saasBaseUrl, const QString &token);
