#include "thememodel.h"

#include <QJSEngine>
#include <QQmlEngine>

const ThemeData &ThemeModel::lightTheme()
{
    static const ThemeData theme{false, QColor(Qt::black)};
    return theme;
}

const ThemeData &ThemeModel::darkTheme()
{
    static const ThemeData theme{true, QColor(Qt::white)};
    return theme;
}

ThemeModel::ThemeModel(QObject *parent)
    : QObject(parent)
{
}

ThemeModel *ThemeModel::instance()
{
    static ThemeModel *model = new ThemeModel(nullptr);
    return model;
}

ThemeModel *ThemeModel::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void ThemeModel::toggleTheme()
{
    m_type = m_type == Dark ? Light : Dark;
    Q_EMIT themeChanged();
}
