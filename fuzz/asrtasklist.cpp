// The transcription list reader and the list's arrangement, fed any body sent as JSON.

#include "asrresponseitem.h"
#include "asrtaskorder.h"
#include "fuzzinput.h"

#include <QJsonArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = jsonReplyBody(data, size);
    const QList<AsrResponseItem> tasks = readAsrResponseItems(body);
    FUZZ_CHECK(tasks.size() <= body.toObject().value(QLatin1String("data")).toArray().size());

    // Sorting keeps every task; the search keeps only those it matches.
    const QList<AsrResponseItem> latestFirst = arrangeTasks(tasks, QStringLiteral("desc"), QString());
    FUZZ_CHECK(latestFirst.size() == tasks.size());
    const QList<AsrResponseItem> found = arrangeTasks(tasks, QStringLiteral("asc"), QStringLiteral("会议"));
    for (const AsrResponseItem &task : found)
        FUZZ_CHECK(task.fileName.contains(QStringLiteral("会议")));
    return 0;
}
