// The legal search reply reader, fed any body sent as JSON.

#include "docreader.h"
#include "fuzzinput.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// removeTags leaves no "<" that a later ">" closes.
bool tagFree(const QString &text)
{
    const qsizetype open = text.indexOf(u'<');
    return open < 0 || text.indexOf(u'>', open + 1) < 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = jsonReplyBody(data, size);
    const DocResult page = LegalSearch::_convert(body);
    const QJsonArray entries =
        body.toObject().value(QLatin1String("result")).toObject().value(QLatin1String("result")).toArray();
    FUZZ_CHECK(page.items.size() <= entries.size());
    for (const DocItem &item : page.items) {
        FUZZ_CHECK(tagFree(item.title));
        FUZZ_CHECK(tagFree(item.unit));
    }
    return 0;
}
