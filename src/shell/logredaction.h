#pragma once

#include <QString>

// Qt and its plugins sometimes print a whole address in a warning (for example when no
// browser can be found). Query strings carry access tokens and, for the audit platform,
// the account's password, so they are cut from every message before it is printed.
QString redactQueries(const QString &message);

// Installs a message handler that prints messages with redactQueries applied.
void installRedactingMessageHandler();
