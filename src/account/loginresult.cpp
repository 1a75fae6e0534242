/*
 * Copies the token and the success flag out of a sign-in reply, each only when its JSON type fits,
 * so a malformed reply yields defaults.
 */
#include "loginresult.h"

#include <QJsonObject>

LoginResult readLoginResult(const QJsonValue &body)
{
    LoginResult result;
    if (!body.isObject())
        return result;
    const QJsonObject object = body.toObject();
    if (const QJsonValue data = object.value(QLatin1String("data")); data.isString())
        result.data = data.toString();
    if (const QJsonValue success = object.value(QLatin1String("success")); success.isBool())
        result.success = success.toBool();
    return result;
}
