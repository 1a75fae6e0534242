/*
 * Keeps the recognition tasks in memory and writes the full list to a JSON file at each change.
 * add() and remove() change the list, save it, and undo the change if saving fails, so memory does
 * not run ahead of the file. The mutex guards the list; save() expects its caller to hold it, and
 * readers get copies. No state is stored, as stateOf() works it out from the finishing time and
 * the format.
 */
#include "asrtaskstore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace demo {

namespace {
const QString kTasksFile = QStringLiteral("asr/tasks.json");
const QString kFilesFolder = QStringLiteral("asr/files");

QJsonObject toJson(const AsrTask &task)
{
    return {{QStringLiteral("id"), task.id},
            {QStringLiteral("account"), task.account},
            {QStringLiteral("fileName"), task.fileName},
            {QStringLiteral("storedFile"), task.storedFile},
            {QStringLiteral("language"), task.language},
            {QStringLiteral("startTime"), task.startTime},
            {QStringLiteral("format"), task.format},
            {QStringLiteral("size"), task.size},
            {QStringLiteral("duration"), task.duration},
            {QStringLiteral("finishAt"), task.finishAtMs}};
}

// The values are positional and must follow the field order of AsrTask, with the same keys as
// toJson(). A missing duration becomes -1, meaning unknown; a missing "finishAt" becomes 0, so the
// task counts as finished.
AsrTask fromJson(const QJsonObject &o)
{
    return {o.value(QStringLiteral("id")).toString(),
            o.value(QStringLiteral("account")).toString(),
            o.value(QStringLiteral("fileName")).toString(),
            o.value(QStringLiteral("storedFile")).toString(),
            o.value(QStringLiteral("language")).toInteger(),
            o.value(QStringLiteral("startTime")).toString(),
            o.value(QStringLiteral("format")).toString(),
            o.value(QStringLiteral("size")).toInteger(),
            o.value(QStringLiteral("duration")).toDouble(-1),
            o.value(QStringLiteral("finishAt")).toInteger()};
}
} // namespace

AsrTaskStore::AsrTaskStore(const DataFolder &data, std::chrono::milliseconds processingTime)
    : data_(data)
    , processingTime_(processingTime)
{
}

QString AsrTaskStore::filesFolder() const
{
    return data_.filePath(kFilesFolder);
}

QString AsrTaskStore::load()
{
    if (QString error = data_.makeFolder(kFilesFolder); !error.isEmpty())
        return error;
    // Read into a local list, so a failed read leaves the current tasks in place. A missing file
    // means no tasks yet.
    std::vector<AsrTask> tasks;
    if (QFileInfo::exists(data_.filePath(kTasksFile))) {
        QJsonObject root;
        if (QString error = data_.readObject(kTasksFile, root); !error.isEmpty())
            return error;
        for (const QJsonValue &value : root.value(QStringLiteral("tasks")).toArray())
            tasks.push_back(fromJson(value.toObject()));
    }
    const std::lock_guard lock(mutex_);
    tasks_ = std::move(tasks);
    return {};
}

QString AsrTaskStore::add(AsrTask task)
{
    // Replaces whatever the caller set. With a processing time of 5000 ms, a task added at 1000000
    // is in progress up to 1004999 and finished from 1005000.
    task.finishAtMs = QDateTime::currentMSecsSinceEpoch() + processingTime_.count();
    const std::lock_guard lock(mutex_);
    tasks_.push_back(task);
    if (QString error = save(); !error.isEmpty()) {
        tasks_.pop_back();
        return error;
    }
    return {};
}

std::vector<AsrTask> AsrTaskStore::tasksOf(const QString &account) const
{
    const std::lock_guard lock(mutex_);
    std::vector<AsrTask> result;
    for (const AsrTask &task : tasks_) {
        if (task.account == account)
            result.push_back(task);
    }
    return result;
}

std::optional<AsrTask> AsrTaskStore::find(const QString &id) const
{
    const std::lock_guard lock(mutex_);
    for (const AsrTask &task : tasks_) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

AsrTaskStore::Removal AsrTaskStore::remove(const QString &account, const QString &id)
{
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const AsrTask &task) {
        return task.id == id && task.account == account;
    });
    if (it == tasks_.end())
        return Removal::NotFound;
    // The copy is needed to undo the erase. erase() returns the place after the gap: taking B out
    // of A, B, C gives C, and inserting before C restores the old order.
    const AsrTask removed = *it;
    const auto position = tasks_.erase(it);
    if (!save().isEmpty()) {
        tasks_.insert(position, removed);
        return Removal::Failed;
    }
    // The audio goes last. Deleting it before the list is saved could leave a listed task without
    // its file.
    QFile::remove(data_.filePath(kFilesFolder + QLatin1Char('/') + removed.storedFile));
    return Removal::Removed;
}

int AsrTaskStore::stateOf(const AsrTask &task, qint64 nowMs)
{
    // The format matters only once the time is up, so an upload that is not audio also shows as in
    // progress first.
    if (nowMs < task.finishAtMs)
        return 1;
    return task.format.isEmpty() ? 2 : 0;
}

QString AsrTaskStore::save() const
{
    QJsonArray tasks;
    for (const AsrTask &task : tasks_)
        tasks.append(toJson(task));
    return data_.writeObject(kTasksFile, {{QStringLiteral("tasks"), tasks}});
}

} // namespace demo
