#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the About box and the home screen's footer say about the program.
class AboutInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString copyright READ copyright CONSTANT)
public:
    using QObject::QObject;

    static QString applicationName() { return QStringLiteral("Tallyra"); }
    // Two lines: "Tallyra移动端应用 (桌面版) " on desktop systems, then "(build: 116)".
    static QString versionText(bool desktop);
    static QString versionText();
    static QString copyright() { return QStringLiteral("版权所有 © 2024 Tallyra"); }
};
