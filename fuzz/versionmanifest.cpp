// The version manifest reader, fed any body sent as JSON (the client reads objects only).

#include "fuzzinput.h"
#include "versioncheck.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = jsonReplyBody(data, size);
    if (!body.isObject())
        return 0;
    const QJsonObject manifest = body.toObject();
    const QMap<QString, VersionInfo> entries = responseParse(manifest);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QJsonValue version = manifest.value(it.key()).toObject().value(QLatin1String("version"));
        FUZZ_CHECK(version.isDouble() && version.toDouble() == double(it->version));
    }
    return 0;
}
