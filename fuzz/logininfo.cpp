// The token check reply reader, fed any body sent as JSON.

#include "fuzzinput.h"
#include "logininfo.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = jsonReplyBody(data, size);
    const LoginInfo info = readLoginInfo(body);
    // An account counts as enabled only when the reply says so.
    const QJsonValue enabled =
        body.toObject().value(QLatin1String("data")).toObject().value(QLatin1String("clientInfo")).toObject().value(
            QLatin1String("enabled"));
    FUZZ_CHECK(!info.enabled || enabled == QJsonValue(true));
    return 0;
}
