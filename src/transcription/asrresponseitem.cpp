/*
 * Turns a JSON reply body into task records, each of them read whole or not at all. The field
 * readers return an empty optional for a value of the wrong type, the record reader needs all six
 * fields present, and the list reader collects records until one comes back empty.
 */
#include "asrresponseitem.h"

#include "jsoninteger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace {

std::optional<QString> readString(const QJsonObject &object, QLatin1StringView key)
{
    // An absent key gives an undefined value, which fails the string test just as null or a number
    // does; an empty string passes.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> readInteger(const QJsonObject &object, QLatin1StringView key)
{
    return jsonInteger(object.value(key));
}

std::optional<AsrResponseItem> readItem(const QJsonValue &element)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject object = element.toObject();
    const auto id = readString(object, QLatin1StringView("id"));
    const auto fileName = readString(object, QLatin1StringView("fileName"));
    const auto language = readInteger(object, QLatin1StringView("language"));
    const auto startTime = readString(object, QLatin1StringView("startTime"));
    const auto ossNoneWord = readString(object, QLatin1StringView("ossNoneWord"));
    const auto state = readInteger(object, QLatin1StringView("state"));
    if (!id || !fileName || !language || !startTime || !ossNoneWord || !state)
        return std::nullopt;
    return AsrResponseItem {*id, *fileName, *language, *startTime, *ossNoneWord, *state};
}

} // namespace

QList<AsrResponseItem> readAsrResponseItems(const QJsonValue &body)
{
    QList<AsrResponseItem> items;
    if (!body.isObject())
        return items;
    const QJsonValue data = body.toObject().value(QLatin1StringView("data"));
    if (!data.isArray())
        return items;
    const QJsonArray array = data.toArray();
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        // For the elements A, 5, B the result is A alone: 5 is not an object, so the loop ends
        // before B is looked at.
        std::optional<AsrResponseItem> item = readItem(element);
        if (!item)
            break;
        items.append(std::move(*item));
    }
    return items;
}
