#include "accesstoken.h"

#include "cloudservice.h"
#include "preferences.h"

#include <chrono>

namespace {

// Signs in again and stores the new token, then the moment taken before the request.
// Refusal (or an accepted reply without a token) stores nothing, so the next call retries.
QCoro::Task<CallResult<QString>> _reLogin(QString loginName, QString password, qint64 now)
{
    const CallResult<LoginResult> result = co_await login(loginName, password);
    if (!result.ok())
        co_return CallResult<QString>{{}, result.error};
    if (!result.value.success || result.value.data.isEmpty())
        co_return CallResult<QString>{};
    Preferences *preferences = Preferences::instance();
    co_await preferences->setToken(result.value.data);
    co_await preferences->setIntValue(Preferences::kTokenBegin, now);
    co_return CallResult<QString>{result.value.data, std::nullopt};
}

} // namespace

qint64 wallClockMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

QCoro::Task<CallResult<QString>> getSaaSToken(WallClock now)
{
    Preferences *preferences = Preferences::instance();
    const StoredValue<QString> loginName = co_await preferences->getStringValue(Preferences::kLoginName);
    const StoredValue<QString> password = co_await preferences->getPassword();
    const StoredValue<QString> token = co_await preferences->getToken();
    const StoredValue<qint64> tokenBegin = co_await preferences->getIntValue(Preferences::kTokenBegin);
    for (const auto *error : {&loginName.error, &password.error, &token.error, &tokenBegin.error}) {
        if (*error)
            co_return CallResult<QString>{{}, **error};
    }

    // Taken before any request: the stored start time never lies after the token was issued.
    const qint64 started = now();
    if (tokenBegin.value == -1 || started - tokenBegin.value > kTokenLifetimeMs)
        co_return co_await _reLogin(loginName.value, password.value, started);
    // Young (or from the future after a clock change): reused as stored, even when "".
    co_return CallResult<QString>{token.value, std::nullopt};
}
