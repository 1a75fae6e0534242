#pragma once

#include "callresult.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// This build's number: shown in the About box and compared with the published builds.
inline constexpr int appBuildNumber = 116;

// One entry of the download site's version manifest.
struct VersionInfo {
    qint64 version = 0;
    QString downloadurl;
    QString history;
};

// The manifest entry this platform looks up: "macOS", "Windows", otherwise "Android".
QString versionPlatformName();

// Platform name -> entry. An entry whose "version" is not a JSON integer, or whose
// "downloadurl" or "history" is not a string, is skipped.
QMap<QString, VersionInfo> responseParse(const QJsonObject &manifest);

// Fetches the manifest: the entry for this platform when it names a build newer than
// appBuildNumber, nullopt otherwise. Fails when the manifest cannot be fetched or is not
// a JSON object.
QCoro::Task<CallResult<std::optional<VersionInfo>>> checkNewVersion();
