#pragma once

#include <QJsonValue>

#include <optional>

// A JSON number without a fractional part that fits in 64 bits, read exactly; nothing for any
// other value. Counts and codes from servers may exceed 32 bits.
std::optional<qint64> jsonInteger(const QJsonValue &value);
