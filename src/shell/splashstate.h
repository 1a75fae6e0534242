#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;

// The start-up decision: after a short pause, the home screen when an account is stored,
// the login screen otherwise. No request is made; token renewal happens when a tool needs it.
class SplashState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int kDelayMs = 500;

    using QObject::QObject;
    ~SplashState() override;

    // Starts the pause; the decision follows when it ends.
    Q_INVOKABLE void jump();
    // Runs jump() once window has shown its next frame: the pause counts from the first frame
    // the user sees, not from the moment the screen was made.
    Q_INVOKABLE void jumpWhenShown(QQuickWindow *window);

    // "/home" when both the stored user name and token are non-empty, else "/login";
    // empty when the store cannot be read (the splash screen then stays).
    static QCoro::Task<QString> startRoute(Preferences *preferences);

private:
    int m_timer = 0;
};
