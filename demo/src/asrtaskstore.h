#pragma once

#include "datafolder.h"

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace demo {

struct AsrTask
{
    QString id;
    QString account;     // login name of the uploader
    QString fileName;    // as the client named it; only ever shown, never used as a path
    QString storedFile;  // server-made name inside "asr/files"
    qint64 language = 0;
    QString startTime;   // local time, ISO 8601 without offset
    QString format;      // audio format found in the content, "" when it is not audio
    qint64 size = 0;
    double duration = -1;
    qint64 finishAtMs = 0; // when recognition ends
};

// Recognition tasks, kept in "asr/tasks.json" and "asr/files". A task is in progress (1)
// until its finishing time, then done (0), or failed (2) when the upload was not audio.
// The state is worked out when asked, so it moves on across restarts as well.
class AsrTaskStore
{
public:
    AsrTaskStore(const DataFolder &data, std::chrono::milliseconds processingTime);

    // "" or the error text.
    QString load();

    QString filesFolder() const;

    // Stores a new task; its finishing time is set here. "" or the error text.
    QString add(AsrTask task);

    std::vector<AsrTask> tasksOf(const QString &account) const;
    std::optional<AsrTask> find(const QString &id) const;

    enum class Removal { Removed, NotFound, Failed };
    // Removes the account's task and its audio file.
    Removal remove(const QString &account, const QString &id);

    static int stateOf(const AsrTask &task, qint64 nowMs);

private:
    QString save() const;

    const DataFolder &data_;
    const std::chrono::milliseconds processingTime_;
    mutable std::mutex mutex_;
    std::vector<AsrTask> tasks_;
};

} // namespace demo
