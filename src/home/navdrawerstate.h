#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

struct VersionInfo;

// The drawer's state and actions. The drawer is made anew each time it opens, so the greeting
// is read from the store on every opening. Actions outlive the drawer: nothing they do after
// waiting touches this object unless it still exists.
class NavDrawerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(bool versionCheckOffered READ versionCheckOffered CONSTANT)
public:
    static inline const QString kUnnamed = QStringLiteral("未命名");
    static inline const QString kSignOutQuestion = QStringLiteral("您是否要退出Tallyra应用？");

    using QObject::QObject;

    QString userName() const { return m_userName; }
    // Offered on desktop systems and Android.
    static bool versionCheckOffered();

    // Starts reading the stored user name for the greeting.
    Q_INVOKABLE void load();
    // The account's details in an alert with the given icon.
    Q_INVOKABLE void showUserInfo(const QUrl &icon) const;
    // "检查版本": up to date, or the offer to download the newer build. Failures are silent.
    Q_INVOKABLE void checkVersion() const;
    // "退出": asks first; on "确定" the drawer is told to close, the account is removed and "/"
    // is pushed.
    Q_INVOKABLE void signOut();

    static QCoro::Task<> runVersionCheck();
    // The update question for a newer build.
    static QString updateQuestion(const VersionInfo &newer);

Q_SIGNALS:
    void userNameChanged();
    void signOutConfirmed();

private:
    static QCoro::Task<> readUserName(QPointer<NavDrawerState> self);
    void setUserName(const QString &name);

    QString m_userName = kUnnamed;
};
