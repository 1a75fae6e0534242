#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The remote parties' addresses: fixed settings of the deployment, read once at start from
// the file named on the command line, else the first of lookupPaths() that exists. Never
// edited at run time and never put in the preferences store.
class Deployment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString saasBaseUrl READ saasBaseUrl CONSTANT)
    Q_PROPERTY(QString lawApiBaseUrl READ lawApiBaseUrl CONSTANT)
    Q_PROPERTY(QString cloudSiteBaseUrl READ cloudSiteBaseUrl CONSTANT)
    Q_PROPERTY(QString makerSiteUrl READ makerSiteUrl CONSTANT)
    Q_PROPERTY(QString partnerConfirmUrl READ partnerConfirmUrl CONSTANT)
public:
    struct Settings {
        QString saasBaseUrl = QStringLiteral("https://cloud.tallyra.example");
        QString lawApiBaseUrl = QStringLiteral("https://law.tallyra.example");
        QString cloudSiteBaseUrl = QStringLiteral("https://www.tallyra.example");
        QString makerSiteUrl = QStringLiteral("https://www.orvane.example");
        QString partnerConfirmUrl = QStringLiteral("https://confirm.dovrelle.example/#/home");
    };

    static inline const QString kFileName = QStringLiteral("tallyra-deployment.json");
    // The folder under each system configuration folder (/etc/xdg/Tallyra on Linux).
    static inline const QString kConfigFolder = QStringLiteral("Tallyra");

    // Reads path over the built-in defaults. A missing file keeps the defaults when
    // mustExist is false; an unreadable or malformed file is an error naming the file.
    // Returns "" or the error text.
    static QString load(const QString &path, bool mustExist);
    // Where the file is looked for when none is named, in order: beside the program, then the
    // system's configuration folders (XDG_CONFIG_DIRS on Linux, ProgramData on Windows). The
    // user's own configuration folder is not one of them: these are an administrator's settings.
    static QStringList lookupPaths();
    // Reads the first of lookupPaths() that exists; with none, the built-in defaults stay.
    static QString loadFromLookupPaths();
    static const Settings &settings();
    // Tests point the program at their own servers.
    static void setSettings(const Settings &settings);

    static Deployment *create(QQmlEngine *, QJSEngine *);

    QString saasBaseUrl() const { return settings().saasBaseUrl; }
    QString lawApiBaseUrl() const { return settings().lawApiBaseUrl; }
    QString cloudSiteBaseUrl() const { return settings().cloudSiteBaseUrl; }
    QString makerSiteUrl() const { return settings().makerSiteUrl; }
    QString partnerConfirmUrl() const { return settings().partnerConfirmUrl; }

private:
    using QObject::QObject;
};
