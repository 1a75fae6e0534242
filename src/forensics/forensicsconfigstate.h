#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The evidence-collection settings screen's actions: loading the stored platform address and
// account into the fields, and confirming them.
class ForensicsConfigState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // An account check is under way: "确定" takes no second press until it has ended.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static inline const QString kIncomplete = QStringLiteral("请将信息填写完整");
    static inline const QString kLoginFailed = QStringLiteral("登录错误，请确认服务地址及账户信息是否正常");

    using QObject::QObject;

    bool busy() const { return m_busy; }

    // Reads "host", "draftuser" and "draftpasswd", then hands them over together (resolved).
    Q_INVOKABLE void resolvedState();
    // Stores the three texts as they are and checks the account; on success opens the
    // project list, otherwise tells the user. Ignored while a check is under way.
    Q_INVOKABLE void confirm(const QString &host, const QString &user, const QString &password);

    static QCoro::Task<> confirmSequence(QString host, QString user, QString password);

Q_SIGNALS:
    void resolved(const QString &host, const QString &user, const QString &password);
    void busyChanged();

private:
    void setBusy(bool busy);

    bool m_busy = false;
};
