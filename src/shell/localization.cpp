#include "localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <algorithm>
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

QStringList ToolkitTranslations::folders()
{
    // The deployed folder first: a Windows build carries its own copies next to the program.
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

int ToolkitTranslations::install(QCoreApplication &app)
{
    int loaded = 0;
    for (const char *catalogue : {"qtbase", "qtdeclarative"}) {
        auto *translator = new QTranslator(&app);
        const QString name = QLatin1String(catalogue) + QStringLiteral("_zh_CN");
        const QStringList places = folders();
        const bool found = std::any_of(places.begin(), places.end(),
                                       [&](const QString &folder) { return translator->load(name, folder); });
        if (found && QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    QCoreApplication::installTranslator(new ToolkitGaps(&app));
    return loaded;
}

QString ToolkitGaps::translate(const char *context, const char *sourceText, const char *, int) const
{
    // The footer of Qt Quick's file dialog (its QML file is the context).
    if (same(context, "FileDialog")) {
        if (same(sourceText, "Filter"))
            return QStringLiteral("文件类型");
        if (same(sourceText, "File name"))
            return QStringLiteral("文件名");
    }
    return {};
}
