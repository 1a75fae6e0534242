#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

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
