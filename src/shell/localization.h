#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QCoreApplication;

// The toolkit's English labels with three replaced by Chinese ones. Qt's own dialogs ask
// for "Close" in the QPlatformTheme context; our About box asks for the other two in the
// CloudAppLocalization context.
class CloudAppLocalization : public QTranslator
{
    Q_OBJECT
public:
    static inline const char *const kContext = "CloudAppLocalization";
    static inline const char *const kViewLicenses = "View licenses";
    static inline const char *const kLicenses = "Licenses";

    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Hands the localization to the application for the locales it supports.
class CloudAppLocalizationDelegate
{
public:
    bool isSupported(const QLocale &locale) const;
    CloudAppLocalization *load(const QLocale &locale, QObject *parent = nullptr) const;
    bool shouldReload(const CloudAppLocalizationDelegate &) const { return false; }
    QString toString() const { return QStringLiteral("CloudAppLocalization.delegate(en_US)"); }
};

// The toolkit's own texts in Chinese: Qt's translations (qtbase, qtdeclarative) from the Qt
// installation's translations folder or, where the program is deployed with them, its
// `translations` folder; then the few toolkit texts Qt's catalogue lacks (ToolkitGaps). Install
// these before CloudAppLocalization, whose labels go first.
namespace ToolkitTranslations {
// The folders looked in, in order.
QStringList folders();
// Installs what it finds on app (their parent); returns how many Qt catalogues it loaded.
int install(QCoreApplication &app);
} // namespace ToolkitTranslations

// The labels of Qt Quick's file dialog that Qt's Chinese catalogue does not carry.
class ToolkitGaps : public QTranslator
{
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
