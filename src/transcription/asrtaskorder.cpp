/*
 * Filters the tasks by name, then sorts small keys instead of the tasks: each key pairs a parsed
 * start time with the task's index, and the tasks are moved once, when the order is settled.
 */
#include "asrtaskorder.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

std::optional<qint64> instantOf(const QString &startTime)
{
    // An offset in the text counts: 10:00+08:00 is the same instant as 02:00Z. Text without one is
    // read as local time.
    const QDateTime time = QDateTime::fromString(startTime, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

} // namespace

QList<AsrResponseItem> arrangeTasks(QList<AsrResponseItem> tasks, const QString &sortType, const QString &searchText)
{
    // Filtering first leaves fewer times to parse; the result is the same.
    if (!searchText.isEmpty()) {
        tasks.removeIf([&searchText](const AsrResponseItem &task) {
            return !task.fileName.contains(searchText, Qt::CaseSensitive);
        });
    }

    // Each time is parsed once, not at every comparison.
    struct Keyed {
        std::optional<qint64> instant;
        qsizetype index;
    };
    std::vector<Keyed> keys;
    keys.reserve(size_t(tasks.size()));
    for (qsizetype i = 0; i < tasks.size(); ++i)
        keys.push_back({instantOf(tasks.at(i).startTime), i});

    const bool latestFirst = sortType == QLatin1StringView("desc");
    std::stable_sort(keys.begin(), keys.end(), [latestFirst](const Keyed &a, const Keyed &b) {
        // Independent of the sort direction. Two unparsed times compare false both ways, so they
        // count as equal and the stable sort keeps their order.
        if (!a.instant || !b.instant)
            return a.instant.has_value() && !b.instant.has_value();
        return latestFirst ? *a.instant > *b.instant : *a.instant < *b.instant;
    });

    QList<AsrResponseItem> arranged;
    arranged.reserve(tasks.size());
    // Each index occurs in keys exactly once, so no task is moved from twice.
    for (const Keyed &key : keys)
        arranged.append(std::move(tasks[key.index]));
    return arranged;
}
