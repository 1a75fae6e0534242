#pragma once

#include <QObject>
#include <QStringList>

class QQmlApplicationEngine;
class QGuiApplication;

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
    static void loadWindow(QQmlApplicationEngine &engine);

    // configure + a new engine with the window. Returns false after printing the error.
    bool start(QGuiApplication &app);

private:
    QQmlApplicationEngine *m_engine = nullptr;
};
