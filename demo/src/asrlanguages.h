#pragma once

#include <QString>

namespace demo {

// Display name of a recognition language code ("10" -> "普通话"), or "" for a code the
// transcription service does not offer.
QString asrLanguageName(const QString &code);

} // namespace demo
