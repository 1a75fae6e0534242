#include "appfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QResource>

namespace AppFonts {

QStringList cjkFamilies()
{
    return {
        // Linux
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("WenQuanYi Zen Hei"),
        // Windows
        QStringLiteral("Microsoft YaHei"),
        QStringLiteral("SimHei"),
        // macOS
        QStringLiteral("PingFang SC"),
        QStringLiteral("Hiragino Sans GB"),
    };
}

bool registerIconFont()
{
    // Every window the program loads asks for it; the font database would keep each copy.
    static int registered = -1;
    if (registered >= 0 && !QFontDatabase::applicationFontFamilies(registered).isEmpty())
        return true;
    // Stored uncompressed, so the font database reads it in place rather than from a copy.
    const QResource resource(kIconFontFile);
    if (!resource.isValid())
        return false;
    const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
        : resource.uncompressedData();
    registered = QFontDatabase::addApplicationFontFromData(data);
    return registered >= 0;
}

void applyCjkFallbacks()
{
    QFont font = QGuiApplication::font();
    // A generic name such as "Sans Serif" is no family of the database; kept as it is, the first
    // CJK face of the list would draw the Latin text too. The face it stands for keeps the
    // system's look for Latin text.
    QString primary = font.family();
    if (!QFontDatabase::hasFamily(primary))
        primary = QFontInfo(font).family();
    QStringList families{primary};
    for (const QString &family : cjkFamilies()) {
        if (!families.contains(family))
            families.append(family);
    }
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

} // namespace AppFonts
