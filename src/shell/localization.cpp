#include "localization.h"

#include <cstring>

namespace {
bool same(const char *a, const char *b)
{
    return a && b && std::strcmp(a, b) == 0;
}
} // namespace

QString CloudAppLocalization::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Qt's standard button texts carry a mnemonic in some versions ("&Close").
    if (same(context, "QPlatformTheme") && (same(sourceText, "Close") || same(sourceText, "&Close")))
        return QStringLiteral("关闭");
    if (same(context, kContext)) {
        if (same(sourceText, kViewLicenses))
            return QStringLiteral("查看许可证");
        if (same(sourceText, kLicenses))
            return QStringLiteral("许可证");
    }
    return {};
}

bool CloudAppLocalizationDelegate::isSupported(const QLocale &locale) const
{
    // QLocale already maps obsolete language codes (for example "iw") to current ones.
    return locale.language() == QLocale::English;
}

CloudAppLocalization *CloudAppLocalizationDelegate::load(const QLocale &, QObject *parent) const
{
    return new CloudAppLocalization(parent);
}
