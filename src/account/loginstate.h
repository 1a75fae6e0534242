#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The login screen's state: submitting the form. The screen holds the typed texts; the
// outcome is shown through Feedback and the home screen opened through Navigator.
class LoginState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // Runs the whole sequence for one press; presses are independent (there is no busy state).
    Q_INVOKABLE void _loginSubmit(const QString &name, const QString &password);

    // Signs in with the texts as typed, checks the token, stores the account and opens "/home".
    static QCoro::Task<> submit(QString name, QString password);
};
