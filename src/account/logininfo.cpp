#include "logininfo.h"

#include <QJsonObject>

#include <optional>

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// An absent or null container counts as empty; anything but an object does not fit.
std::optional<QJsonObject> objectOrEmpty(const QJsonValue &value)
{
    if (isAbsent(value))
        return QJsonObject();
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

// Each returns false when the member has the wrong type, which ends the reading.
bool readMember(const QJsonObject &object, QLatin1String name, QString &field)
{
    const QJsonValue value = object.value(name);
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

bool readMember(const QJsonObject &object, QLatin1String name, bool &field)
{
    const QJsonValue value = object.value(name);
    if (isAbsent(value))
        return true;
    if (!value.isBool())
        return false;
    field = value.toBool();
    return true;
}

} // namespace

LoginInfo readLoginInfo(const QJsonValue &body)
{
    LoginInfo info;
    if (!body.isObject())
        return info;
    const std::optional<QJsonObject> data = objectOrEmpty(body.toObject().value(QLatin1String("data")));
    if (!data)
        return info;
    const std::optional<QJsonObject> client = objectOrEmpty(data->value(QLatin1String("clientInfo")));
    if (!client)
        return info;
    // && stops at the first misfit; the fields read before it keep their values.
    readMember(*client, QLatin1String("username"), info.username)
        && readMember(*client, QLatin1String("clientName"), info.clientName)
        && readMember(*client, QLatin1String("description"), info.description)
        && readMember(*client, QLatin1String("enabled"), info.enabled)
        && readMember(*client, QLatin1String("clientId"), info.clientId);
    return info;
}
