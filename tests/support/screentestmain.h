#pragma once

#include "myapp.h"
#include "processexit.h"

#include <QGuiApplication>
#include <QTest>

// The main of a test that shows the program's screens. The application is set up as the
// program's own start sets it up (Material style, fonts, locale) before the first test function
// runs: Qt Quick Controls keeps the style in effect when an engine first imports it, so a test
// that loaded QML of its own first would leave the program's screens in another style, one
// that does not follow the theme.
// It ends the way the program ends (ProcessExit).
#define SCREEN_TEST_MAIN(TestObject)                                                                                  \
    static int runScreenTest(int argc, char *argv[])                                                                  \
    {                                                                                                                 \
        QGuiApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                      \
        MyApp::applyApplicationSettings(app);                                                                         \
        MyApp::applyFonts();                                                                                          \
        TestObject test;                                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return QTest::qExec(&test, argc, argv);                                                                       \
    }                                                                                                                 \
    int main(int argc, char *argv[])                                                                                  \
    {                                                                                                                 \
        return ProcessExit::endNow(runScreenTest(argc, argv));                                                        \
    }
