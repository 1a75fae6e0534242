/*
 * Turns the start's outcome into the exit code: the event loop's, 0 after a handover, 1 on
 * failure.
 */
#include "freedmemory.h"
#include "myapp.h"
#include "processexit.h"
#include "singleinstance.h"

#include <QGuiApplication>

#include <tallyra_qmlplugins.h>

static int run(int argc, char *argv[])
{
    // Declared before root, so the engine and window are destroyed while the application still
    // exists.
    QGuiApplication app(argc, argv);
    MyApp root;
    switch (root.start(app, SingleInstance::defaultServerName())) {
    case MyApp::Started::Running:
        return app.exec();
    case MyApp::Started::HandedOver:
        return 0;
    case MyApp::Started::Failed:
        break;
    }
    return 1;
}

int main(int argc, char *argv[])
{
    FreedMemory::returnPromptly();
    // The locals of run are already destroyed when endNow gets the code.
    return ProcessExit::endNow(run(argc, argv));
}
