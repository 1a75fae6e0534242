#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// How many leading bytes the checks below look at.
constexpr int kSniffBytes = 64;

// Judges uploads by their content, never by their names.

// The audio format the bytes start with ("wav", "mp3", "flac", ...), or "" when they are
// not a known audio format.
QString audioFormat(const QByteArray &head);

// The picture type the bytes start with as a media type ("image/png", ...), or "".
QString imageMediaType(const QByteArray &head);

// Playing time in seconds of a RIFF/WAVE file, or -1 when its header does not tell.
double waveDuration(const QString &path);

} // namespace demo
