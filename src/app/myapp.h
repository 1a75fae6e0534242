#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QQmlApplicationEngine;
class QGuiApplication;
class SingleInstance;
class WindowPlacement;
class QWindow;

// The application root: reads the deployment settings, fixes the application-wide settings
// (title, locale and labels, style, proxy) and opens the window with its route table.
class MyApp : public QObject
{
    Q_OBJECT
public:
    explicit MyApp(QObject *parent = nullptr);
    ~MyApp() override;

    // Applies the settings that must precede any window. Returns "" or an error text
    // (an unreadable deployment settings file, a bad option).
    static QString configure(QGuiApplication &app);
    // Names, proxy, locale with our labels, style: everything but the deployment settings and
    // the fonts.
    static void applyApplicationSettings(QGuiApplication &app);
    // The icon font and the CJK fallbacks, which every screen but the splash screen needs.
    static void applyFonts();
    // Registers the import path and loads the root window into engine; the window icon follows
    // its first frame, the fonts come before the first screen pushed after the splash screen.
    // initialProperties: set on the window before it first shows (its placement).
    static void loadWindow(QQmlApplicationEngine &engine, const QVariantMap &initialProperties = {});

    // Brings window to the front each time a later start asks for it.
    static void raiseOnRequest(SingleInstance *instance, QWindow *window);

    enum class Started {
        Running, // the window is open: run the event loop
        HandedOver, // the program already runs and was asked to come to the front
        Failed, // the error is printed
    };
    // configure, then the one instance per user, then a new engine with the window. The check
    // for a running instance comes before anything opens the settings or the credential store.
    Started start(QGuiApplication &app, const QString &instanceName);

private:
    QQmlApplicationEngine *m_engine = nullptr;
    SingleInstance *m_instance = nullptr;
    WindowPlacement *m_placement = nullptr;
};
