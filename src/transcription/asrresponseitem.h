#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// One transcription task as the service lists it.
struct AsrResponseItem {
    QString id; // passed back unchanged to delete the task
    QString fileName; // the audio file's name as the service recorded it
    qint64 language = 0; // the language code as a number ("110" arrives as 110)
    QString startTime; // upload time, ISO 8601 text, shown unchanged
    QString ossNoneWord; // web address of the result document
    qint64 state = 0; // 0 done, 1 in progress, 2 failed

    bool operator==(const AsrResponseItem &) const = default;
};

// State filter value that stands for every state; never a task's own state.
inline constexpr qint64 kAllStates = 3;

// Reads a list reply ({"data": [task, ...]}). Reading stops, without a report, at the first
// thing that does not fit: the tasks read before it are kept, it and everything after are dropped.
QList<AsrResponseItem> readAsrResponseItems(const QJsonValue &body);
