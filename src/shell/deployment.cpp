/*
 * Holds one process-wide set of service addresses, filled from a JSON file and read through static
 * accessors. Both loading functions write to the function-local static that settings() returns, so
 * what they store is seen by every instance. The QML properties are constant and have no change
 * signal, so loading has to come before QML reads them.
 */
#include "deployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {
// Built on first use from the member defaults of Settings, so settings() is usable before anything
// was loaded.
Deployment::Settings &current()
{
    static Deployment::Settings settings;
    return settings;
}
} // namespace

QString Deployment::load(const QString &path, bool mustExist)
{
    QFile file(path);
    if (!file.exists())
        return mustExist ? QStringLiteral("Deployment settings file not found: %1").arg(path) : QString();
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read deployment settings file %1: %2").arg(path, file.errorString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QStringLiteral("Cannot parse deployment settings file %1: %2")
            .arg(path, error.error != QJsonParseError::NoError ? error.errorString()
                                                                 : QStringLiteral("not a JSON object"));
    const QJsonObject object = doc.object();
    // Starts from the built-in defaults, not from current(), so nothing of an earlier load is
    // inherited. It is assigned only after the loop, so an error in a later key leaves the
    // settings in force untouched.
    Settings settings;
    const std::pair<const char *, QString *> keys[] = {
        {"saasBaseUrl", &settings.saasBaseUrl},         {"lawApiBaseUrl", &settings.lawApiBaseUrl},
        {"cloudSiteBaseUrl", &settings.cloudSiteBaseUrl}, {"makerSiteUrl", &settings.makerSiteUrl},
        {"partnerConfirmUrl", &settings.partnerConfirmUrl},
    };
    for (const auto &[key, target] : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        // An absent key keeps its default. A JSON null is not undefined, so it falls through to
        // the string check and is an error.
        if (value.isUndefined())
            continue;
        if (!value.isString())
            return QStringLiteral("Cannot parse deployment settings file %1: \"%2\" must be a text")
                .arg(path, QLatin1String(key));
        *target = value.toString();
    }
    current() = settings;
    return {};
}

QStringList Deployment::lookupPaths()
{
    QStringList paths{QDir(QCoreApplication::applicationDirPath()).filePath(kFileName)};
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString &folder : folders) {
        if (folder != userFolder)
            paths.append(QDir(folder).filePath(kConfigFolder + QLatin1Char('/') + kFileName));
    }
    return paths;
}

QString Deployment::loadFromLookupPaths()
{
    const QStringList paths = lookupPaths();
    for (const QString &path : paths) {
        // The first existing file decides alone: if it is malformed, its error is returned and
        // later paths are not tried.
        if (QFile::exists(path))
            return load(path, true);
    }
    current() = Settings{};
    return {};
}

const Deployment::Settings &Deployment::settings()
{
    return current();
}

void Deployment::setSettings(const Settings &settings)
{
    current() = settings;
}

Deployment *Deployment::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine takes ownership of the returned object.
    return new Deployment();
}
