#include "jsoninteger.h"

#include <cmath>

std::optional<qint64> jsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return std::nullopt;
    // toInteger keeps the digits a double would round (integers beyond 2^53 are held exactly).
    return value.toInteger();
}
