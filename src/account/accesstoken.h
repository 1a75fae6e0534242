#pragma once

#include "callresult.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// A stored token is reused while it is at most this old (83 min 20 s).
inline constexpr qint64 kTokenLifetimeMs = 5000000;

// Wall-clock milliseconds since the Unix epoch: the microsecond clock divided by 1000.
qint64 wallClockMilliseconds();
using WallClock = std::function<qint64()>;

// The current access token of the cloud service. Reads the stored login name, password, token
// and "tokenBegin" in that order; reuses the token while it is young, else signs in again with
// the stored credentials and stores the new token and the time taken before that request.
// Completes with "" when the service refused a needed renewal (nothing is stored then); fails
// when the renewal fails in transport or a stored value cannot be read.
QCoro::Task<CallResult<QString>> getSaaSToken(WallClock now = wallClockMilliseconds);
