#include "myapp.h"

#include <QGuiApplication>

#include <tallyra_qmlplugins.h>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    MyApp root;
    if (!root.start(app))
        return 1;
    return app.exec();
}
