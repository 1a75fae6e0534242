#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// A theme definition: Material light or dark with the body and display text colour, and the
// few colours the screens pick themselves, each chosen to read at 4.5:1 or better on the
// theme's backgrounds (page, card, dialog).
struct ThemeData {
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
    // Dimmed text: hints, secondary lines, the "grey" of the screens.
    Q_PROPERTY(QColor secondaryTextColor MEMBER secondaryTextColor CONSTANT)
    // The accent: focused fields, text buttons, blue text.
    Q_PROPERTY(QColor accentColor MEMBER accentColor CONSTANT)
    // The "red" of warnings and failed states.
    Q_PROPERTY(QColor redTextColor MEMBER redTextColor CONSTANT)
    // The blue behind white button text (the same in both themes).
    Q_PROPERTY(QColor buttonColor MEMBER buttonColor CONSTANT)
public:
    bool dark = false;
    QColor textColor;
    QColor secondaryTextColor;
    QColor accentColor;
    QColor redTextColor;
    QColor buttonColor;
    bool operator==(const ThemeData &) const = default;
};

// The current colour theme. Not stored: every start begins light.
class ThemeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeData themeData READ themeData NOTIFY themeChanged)
    Q_PROPERTY(QString themeName READ themeName NOTIFY themeChanged)
    Q_PROPERTY(ThemeType themeType READ themeType NOTIFY themeChanged)
public:
    enum ThemeType { Light, Dark };
    Q_ENUM(ThemeType)

    static const ThemeData &lightTheme();
    static const ThemeData &darkTheme();

    static ThemeModel *instance();
    static ThemeModel *create(QQmlEngine *, QJSEngine *);

    ThemeData themeData() const { return m_type == Dark ? darkTheme() : lightTheme(); }
    QString themeName() const { return m_type == Dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    ThemeType themeType() const { return m_type; }

    Q_INVOKABLE void toggleTheme();

Q_SIGNALS:
    void themeChanged();

private:
    // No default argument on purpose: QML must build the singleton through create(), so that
    // QML and C++ share the one instance.
    explicit ThemeModel(QObject *parent);

    ThemeType m_type = Light;
};
