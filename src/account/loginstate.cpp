#include "loginstate.h"

#include "cloudservice.h"
#include "feedback.h"
#include "navigator.h"
#include "preferences.h"

#include <QPointer>

namespace {
const QString kNoticeTitle = QStringLiteral("提示");
}

void LoginState::_loginSubmit(const QString &name, const QString &password)
{
    if (m_busy)
        return;
    setBusy(true);
    // The sequence runs to its end on its own; busy is cleared however it ends.
    QPointer<LoginState> self(this);
    submit(name, password).then([self] {
        if (self)
            self->setBusy(false);
    });
}

void LoginState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<> LoginState::submit(QString name, QString password)
{
    // Taken exactly as typed: a name of spaces is sent as it is.
    if (name.isEmpty() || password.isEmpty()) {
        Feedback::instance()->showAlert(kNoticeTitle, QStringLiteral("请输入完整信息"));
        co_return;
    }
    const CallResult<LoginResult> signIn = co_await login(name, password);
    if (!signIn.ok())
        co_return; // transport failure: the screen stays as it was
    if (!signIn.value.success) {
        Feedback::instance()->showAlert(kNoticeTitle, QStringLiteral("用户名或密码错误"));
        co_return;
    }
    const QString token = signIn.value.data;
    const CallResult<LoginInfo> check = co_await getUserInfo(token);
    if (!check.ok())
        co_return;
    const LoginInfo &account = check.value;
    if (!account.enabled) {
        Feedback::instance()->showAlert(kNoticeTitle, QStringLiteral("用户被禁用"));
        co_return;
    }

    // The stored login name is the service's, not the typed one: renewals sign in with it.
    Preferences *preferences = Preferences::instance();
    co_await preferences->setUserName(account.clientName);
    co_await preferences->setPassword(password);
    co_await preferences->setToken(token);
    co_await preferences->setStringValue(Preferences::kLoginName, account.username);
    co_await preferences->setStringValue(Preferences::kDescription, account.description);
    co_await preferences->setStringValue(Preferences::kClientId, account.clientId);
    Navigator::instance()->push(QStringLiteral("/home"));
}
