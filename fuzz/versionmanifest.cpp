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
    // Every entry read is a member of the manifest with that version. Members are found by
    // walking the object, as the reader does: Qt drops a byte order mark that starts a key when
    // it hands the key out, so a lookup by that key would miss.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        bool found = false;
        for (auto member = manifest.begin(); member != manifest.end() && !found; ++member) {
            const QJsonValue version = member.value().toObject().value(QLatin1String("version"));
            found = member.key() == it.key() && version.isDouble() && version.toDouble() == double(it->version);
        }
        FUZZ_CHECK(found);
    }
    return 0;
}
