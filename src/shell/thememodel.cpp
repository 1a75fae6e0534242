#include "thememodel.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {

// Material Blue 700: white text on it reads at 4.6:1 (Blue 500 gives 3.1:1).
const QColor kButtonBlue(0x19, 0x76, 0xD2);

} // namespace

const ThemeData &ThemeModel::lightTheme()
{
    // Material's dimmed text (54 % black), accent (Blue 500) and red (#F44336) read under
    // 4.5:1 on the light backgrounds; these are the nearest that do.
    static const ThemeData theme{false, QColor(Qt::black), QColor::fromRgbF(0, 0, 0, 0.6f), QColor(0x15, 0x65, 0xC0),
                                 QColor(0xD3, 0x2F, 0x2F), kButtonBlue};
    return theme;
}

const ThemeData &ThemeModel::darkTheme()
{
    // Material's dark theme: 70 % white, Blue 200 and Red 200.
    static const ThemeData theme{true, QColor(Qt::white), QColor::fromRgbF(1, 1, 1, 0.7f), QColor(0x90, 0xCA, 0xF9),
                                 QColor(0xEF, 0x9A, 0x9A), kButtonBlue};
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
