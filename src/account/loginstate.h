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
    // A sign-in is under way: the form takes no second submission until it has ended.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }

    // Runs the whole sequence for one submission; ignored while one is under way.
    Q_INVOKABLE void _loginSubmit(const QString &name, const QString &password);

    // Signs in with the texts as typed, checks the token, stores the account and opens "/home".
    static QCoro::Task<> submit(QString name, QString password);

Q_SIGNALS:
    void busyChanged();

private:
    void setBusy(bool busy);

    bool m_busy = false;
};
