/*
 * Turns byte counts, a rate and a remaining time into the short texts shown for a transfer. Both
 * public functions share one number format, and the progress text grows part by part, returning
 * early once no further part applies.
 */
#include "transferprogress.h"

#include <cmath>

namespace {

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1024.0 * 1024.0;

QString amount(double value)
{
    // Rounded first, so that 99.96 reads "100", not "100.0".
    const double tenths = std::round(value * 10.0) / 10.0;
    if (tenths >= 100.0)
        return QString::number(std::llround(value));
    QString text = QString::number(tenths, 'f', 1);
    if (text.endsWith(QLatin1StringView(".0")))
        text.chop(2);
    return text;
}

QString timeLeftText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("剩余 %1 秒").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("剩余 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    // 3725 seconds give 1 小时 2 分: 3725 % 3600 leaves 125, and 125 / 60 is 2.
    return QStringLiteral("剩余 %1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

} // namespace

QString byteSizeText(qint64 bytes)
{
    const double value = double(qMax<qint64>(0, bytes));
    if (value < kMegabyte)
        return amount(value / kKilobyte) + QStringLiteral(" kB");
    return amount(value / kMegabyte) + QStringLiteral(" MB");
}

QString transferProgressText(qint64 sent, qint64 total, std::optional<double> bytesPerSecond, bool stalled)
{
    if (total <= 0)
        return {};
    // Clamped, so the remaining bytes below are never negative.
    const qint64 done = qBound<qint64>(0, sent, total);
    const QString separator = QStringLiteral(" · ");
    QString text = byteSizeText(done) + QStringLiteral(" / ") + byteSizeText(total);
    if (stalled)
        return text + separator + QStringLiteral("已停滞");
    if (!bytesPerSecond)
        return text;
    const double rate = qMax(0.0, *bytesPerSecond);
    text += separator + byteSizeText(qint64(std::llround(rate))) + QStringLiteral("/s");
    const qint64 remaining = total - done;
    // The lower limit on the rate also keeps zero out of the division. Rounding up shows at least
    // 1 second while bytes remain.
    if (remaining > 0 && rate >= 1.0)
        text += separator + timeLeftText(qint64(std::ceil(double(remaining) / rate)));
    return text;
}
