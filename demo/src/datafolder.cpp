/*
 * Keeps JSON state in one folder on disk and fills gaps in it from resources built into the
 * program. Paths are given relative to the root and resolved by filePath(), and writing goes
 * through writeFile(). Methods that can fail return an error text, with an empty string meaning
 * success, so callers can pass the first failure straight up.
 */
#include "datafolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace demo {

namespace {
const QString kSeedRoot = QStringLiteral(":/seed/state");

// QSaveFile writes to a temporary file, and commit() puts it in place of the target. If a step
// fails, the old content stays.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
} // namespace

// Made absolute once, so a later change of working directory does not move the folder.
DataFolder::DataFolder(QString root)
    : root_(QDir(root).absolutePath())
{
}

QString DataFolder::filePath(const QString &relative) const
{
    return root_ + QLatin1Char('/') + relative;
}

QString DataFolder::makeFolder(const QString &relative) const
{
    const QString path = relative.isEmpty() ? root_ : filePath(relative);
    if (!QDir().mkpath(path))
        return QStringLiteral("cannot create folder %1").arg(path);
    return {};
}

// Stops at the first error but keeps what it has copied; the next run skips those files and
// carries on.
QString DataFolder::seed() const
{
    if (QString error = makeFolder({}); !error.isEmpty())
        return error;
    QDirIterator it(kSeedRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Drops the root and the slash after it: ":/seed/state/a/b.json" becomes "a/b.json".
        const QString relative = source.mid(kSeedRoot.size() + 1);
        const QString target = filePath(relative);
        if (QFileInfo::exists(target))
            continue;
        // For a file at the top level the path is ".", which resolves to the root itself.
        if (QString error = makeFolder(QFileInfo(relative).path()); !error.isEmpty())
            return error;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read built-in %1").arg(source);
        if (QString error = writeFile(target, in.readAll()); !error.isEmpty())
            return error;
    }
    return {};
}

// The output is assigned only on success, so after an error the caller's object is unchanged.
QString DataFolder::readObject(const QString &relative, QJsonObject &out) const
{
    const QString path = filePath(relative);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("%1 is not valid JSON: %2").arg(path, parseError.errorString());
    if (!document.isObject())
        return QStringLiteral("%1 does not hold a JSON object").arg(path);
    out = document.object();
    return {};
}

// Missing parent folders are created first, because QSaveFile does not create them.
QString DataFolder::writeObject(const QString &relative, const QJsonObject &object) const
{
    if (QString error = makeFolder(QFileInfo(relative).path()); !error.isEmpty())
        return error;
    return writeFile(filePath(relative), QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace demo
