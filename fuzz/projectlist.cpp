// The audit platform's "/getlist" reader, fed any body sent as JSON.

#include "draftdatamodel.h"
#include "fuzzinput.h"

#include <QJsonArray>
#include <QJsonObject>

// Compares what the reader returns with the same JSON read directly, so that it can neither invent
// projects or drafts nor hide a loss.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = jsonReplyBody(data, size);
    const ProjectListReading reading = DraftDataModel::readProjectList(body);
    const QJsonArray entries = body.toObject().value(QLatin1String("data")).toArray();
    // A refused body must not be called complete or leave projects behind.
    FUZZ_CHECK(reading.accepted || (!reading.complete && reading.projects.isEmpty()));
    FUZZ_CHECK(reading.projects.size() <= entries.size());
    // Dropping even one entry rules out "complete".
    FUZZ_CHECK(!reading.complete || reading.projects.size() == entries.size());
    for (qsizetype i = 0; i < reading.projects.size(); ++i) {
        const QJsonArray drafts = entries.at(i).toObject().value(QLatin1String("drafts")).toArray();
        FUZZ_CHECK(reading.projects[i].drafts.size() <= drafts.size());
    }
    return 0;
}
