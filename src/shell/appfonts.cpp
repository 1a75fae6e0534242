#include "appfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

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
    return QFontDatabase::addApplicationFont(kIconFontFile) >= 0;
}

void applyCjkFallbacks()
{
    QFont font = QGuiApplication::font();
    // The family name as the platform gives it, unresolved: resolving it would load the whole
    // font database before the splash screen's first frame.
    QStringList families{font.family()};
    for (const QString &family : cjkFamilies()) {
        if (!families.contains(family))
            families.append(family);
    }
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

} // namespace AppFonts
