#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A byte count as people read it: kB below 1 MB, MB above (1024-based, as the upload limits
// are), one decimal below 100 and none from there on, a trailing ".0" left out: "512 kB",
// "7.2 MB", "100 MB".
QString byteSizeText(qint64 bytes);

// An upload's progress: "7.2 MB / 100 MB · 12.4 MB/s · 剩余 8 秒". The rate and the time left
// are shown only when a rate is known; the time left only while bytes remain and the rate is
// above nothing. A stalled transfer shows "已停滞" in their place: a rate and a time left that
// stopped changing would read as if it still moved. Empty for a total of 0 or less.
QString transferProgressText(qint64 sent, qint64 total, std::optional<double> bytesPerSecond, bool stalled = false);
