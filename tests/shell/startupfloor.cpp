// The floor of bench_startup: the smallest Qt Quick Controls Material window showing one
// coloured page, the client's window size, measured like the client.
#include "startupprobe.h"

#include <QQuickStyle>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    StartupProbe::watch(app, engine);
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { width: 1100; height: 760; visible: true\n"
                    "  Page { anchors.fill: parent; background: Rectangle { color: \"#3399FF\" } } }");
    return app.exec();
}
