/*
 * Turns a decoded JSON reply into a page of documents. _convert checks the outer shape and the
 * total, then hands the array's entries to readItem in order, which reads the optional texts
 * through textOf and cleans title, unit and time with removeTags and normaliseTime; the content
 * passes through unchanged. The document's name must be a string, while other members may be
 * absent or null and then get a default. The functions share no state.
 */
#include "docreader.h"

#include "jsoninteger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace LegalSearch {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A text member: its value, the fallback when absent or null, nothing when of another type.
std::optional<QString> textOf(const QJsonObject &entry, QLatin1StringView key, const QString &fallback)
{
    const QJsonValue value = entry.value(key);
    if (value.isString())
        return value.toString();
    if (isAbsent(value))
        return fallback;
    return std::nullopt;
}

std::optional<DocItem> readItem(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject entry = value.toObject();
    const QJsonValue name = entry.value(QLatin1StringView("docName"));
    if (!name.isString())
        return std::nullopt;
    const auto content = textOf(entry, QLatin1StringView("docContent"), QStringLiteral("N/A"));
    const auto time = textOf(entry, QLatin1StringView("time"), QStringLiteral("N/A"));
    const auto unit = textOf(entry, QLatin1StringView("unit"), QString());
    // Empty here means a member of another type, such as a number for "time"; an absent one
    // already holds its fallback and does not reject the entry.
    if (!content || !time || !unit)
        return std::nullopt;
    return DocItem {
        .title = removeTags(QStringView(name.toString()).trimmed()),
        .content = *content,
        .time = normaliseTime(*time),
        .unit = removeTags(QStringView(*unit).trimmed()),
    };
}

} // namespace

DocResult _convert(const QJsonValue &reply)
{
    if (!reply.isObject())
        return {};
    const QJsonValue resultValue = reply.toObject().value(QLatin1StringView("result"));
    if (!resultValue.isObject() && !isAbsent(resultValue))
        return {};
    // An absent result becomes an empty object, so the list and the total below are absent as well
    // and the page ends up with total 0 and no items.
    const QJsonObject result = resultValue.toObject();

    const QJsonValue list = result.value(QLatin1StringView("result"));
    if (!list.isArray() && !isAbsent(list))
        return {};
    const QJsonValue totalValue = result.value(QLatin1StringView("total"));
    const std::optional<qint64> total = isAbsent(totalValue) ? 0 : jsonInteger(totalValue);
    if (!total)
        return {};

    // The total is the reply's own figure and stays as it is when entries are dropped, so it can
    // be larger than the number of items.
    DocResult page {.total = *total, .items = {}};
    const QJsonArray entries = list.toArray();
    page.items.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        std::optional<DocItem> item = readItem(entry);
        if (!item)
            break; // the rest of the page is dropped with the first entry that does not fit
        page.items.append(std::move(*item));
    }
    return page;
}

QString removeTags(QStringView text)
{
    // Same effect as replacing /<[^>]*>/ with "": a "<" without a later ">" stays.
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0) {
            out.append(text.mid(i));
            break;
        }
        // The first ">" after the "<" ends the tag, even across another "<": in "a<b<c>d" open is
        // 1 and close is 5, which leaves "ad".
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) {
            out.append(text.mid(i));
            break;
        }
        out.append(text.mid(i, open - i));
        i = close + 1;
    }
    return out;
}

QString normaliseTime(QStringView time)
{
    QString out = time.trimmed().toString();
    if (out.contains(u'年') && out.contains(u'月') && !out.contains(u'日'))
        out.append(u'日');
    const QLatin1StringView midnight(" 00:00:00");
    if (out.endsWith(midnight))
        out.chop(midnight.size());
    return out;
}

} // namespace LegalSearch
