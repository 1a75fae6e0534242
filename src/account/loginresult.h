#pragma once

#include <QJsonValue>
#include <QString>

// The outcome of a sign-in request.
struct LoginResult {
    bool success = false;
    QString data; // the access token; "" when the reply carries none
};

// Reads the sign-in reply. "success" and "data" are read independently: a member that is
// missing or of another type takes its default without affecting the other.
LoginResult readLoginResult(const QJsonValue &body);
