#pragma once

#include <QString>

namespace demo {

// Account files keep salted PBKDF2-HMAC-SHA256 hashes, never the passwords themselves:
// "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>".
QString hashPassword(const QString &password);

// Compares in constant time; false for a malformed stored value.
bool verifyPassword(const QString &password, const QString &stored);

} // namespace demo
