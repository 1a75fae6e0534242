/*
 * Fetches the download site's manifest and decides whether it offers this platform a newer build.
 * checkNewVersion awaits the reply, has responseParse turn the object into a map of well-formed
 * entries, then looks up the name from versionPlatformName. A malformed entry drops out alone and
 * leaves the others usable.
 */
#include "versioncheck.h"

#include "deployment.h"
#include "dioutil.h"

#include <QJsonValue>
#include <QVariant>

namespace {

// JSON keeps integers and other numbers apart ("117" vs "117.5" or "117.0"); QJsonValue reports
// both as Double, its variant form does not.
bool isJsonInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

QString versionPlatformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Android");
#endif
}

QMap<QString, VersionInfo> responseParse(const QJsonObject &manifest)
{
    QMap<QString, VersionInfo> entries;
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        const QJsonValue version = entry.value(QLatin1String("version"));
        const QJsonValue downloadurl = entry.value(QLatin1String("downloadurl"));
        const QJsonValue history = entry.value(QLatin1String("history"));
        if (!isJsonInteger(version) || !downloadurl.isString() || !history.isString())
            continue;
        // The checks above settle the types, so toInteger and toString cannot fall back to their
        // defaults here.
        entries.insert(it.key(), VersionInfo{version.toInteger(), downloadurl.toString(), history.toString()});
    }
    return entries;
}

QCoro::Task<CallResult<std::optional<VersionInfo>>> checkNewVersion()
{
    using Result = CallResult<std::optional<VersionInfo>>;
    const QString platform = versionPlatformName();
    const QUrl url(Deployment::settings().cloudSiteBaseUrl + QStringLiteral("/assets/version.json"));
    const HttpReply reply = co_await DioUtil::getInstance()->get(url);
    if (!reply.ok())
        co_return Result{{}, reply.error->message};
    // A reply without an object is a failure, whereas an object lacking this platform's entry
    // completes with nullopt.
    if (!reply.isJson || !reply.json.isObject())
        co_return Result{{}, QStringLiteral("The version manifest is not a JSON object")};

    const QMap<QString, VersionInfo> entries = responseParse(reply.json.toObject());
    const auto entry = entries.constFind(platform);
    // The end test must come first, since the end iterator cannot be dereferenced. With
    // appBuildNumber 116, a published 116 gives nullopt and 117 gives the entry.
    if (entry == entries.cend() || entry->version <= appBuildNumber)
        co_return Result{std::nullopt, std::nullopt};
    co_return Result{*entry, std::nullopt};
}
