// The sign-in reply reader, fed any body sent as JSON.

#include "fuzzinput.h"
#include "loginresult.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = jsonReplyBody(data, size);
    const LoginResult result = readLoginResult(body);
    // Nothing but the reply's own "data" text becomes the token.
    FUZZ_CHECK(result.data.isEmpty() || body.toObject().value(QLatin1String("data")).toString() == result.data);
    return 0;
}
