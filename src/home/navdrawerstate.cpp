/*
 * Carries out the drawer's actions, mostly as coroutines that wait for stored preferences or a
 * version check and then report through Feedback or Navigator. The public methods start them and
 * return without waiting. What a coroutine needs later is passed by value, or as a QPointer where
 * it touches the drawer, since the drawer can be gone when the wait ends.
 */
#include "navdrawerstate.h"

#include "feedback.h"
#include "navigator.h"
#include "platform.h"
#include "preferences.h"
#include "versioncheck.h"

#include <QPointer>

namespace {

QCoro::Task<> showAccount(QString userName, QUrl icon)
{
    // Each read finishes before the next; absent values read as "".
    Preferences *preferences = Preferences::instance();
    const StoredValue<QString> loginName = co_await preferences->getStringValue(Preferences::kLoginName);
    const StoredValue<QString> description = co_await preferences->getStringValue(Preferences::kDescription);
    const StoredValue<QString> clientId = co_await preferences->getStringValue(Preferences::kClientId);
    Feedback::instance()->showAlert(QStringLiteral("用户信息"),
                                    QStringLiteral("用户名: ") + userName + QStringLiteral("\n登录名: ")
                                        + loginName.value + QStringLiteral("\n客户ID: ") + clientId.value
                                        + QStringLiteral("\n简介: ") + description.value,
                                    icon);
}

QCoro::Task<> removeAccount()
{
    // Awaited, so that the removal has finished before "/" is pushed.
    co_await Preferences::instance()->removeAll();
    Navigator::instance()->push(QStringLiteral("/"));
}

// The manifest is data from a peer: only web addresses are opened. Failures are silent.
void openDownload(const QString &address)
{
    const QUrl url(address);
    if (Platform::isWebAddress(url))
        Platform::launcherToWeb(url);
}

} // namespace

bool NavDrawerState::versionCheckOffered()
{
#if defined(Q_OS_ANDROID)
    return true;
#else
    return Platform::isDesktop();
#endif
}

void NavDrawerState::setUserName(const QString &name)
{
    // load() can read back the name already held; no signal is sent then.
    if (name == m_userName)
        return;
    m_userName = name;
    Q_EMIT userNameChanged();
}

void NavDrawerState::load()
{
    readUserName(this);
}

QCoro::Task<> NavDrawerState::readUserName(QPointer<NavDrawerState> self)
{
    // A failed read leaves the name as it was, which is kUnnamed until a first read succeeds.
    const StoredValue<QString> name = co_await Preferences::instance()->getUserName();
    // The drawer may have closed meanwhile; "" is a value like any other.
    if (self && name.ok())
        self->setUserName(name.value);
}

void NavDrawerState::showUserInfo(const QUrl &icon) const
{
    showAccount(m_userName, icon);
}

void NavDrawerState::checkVersion() const
{
    runVersionCheck();
}

QString NavDrawerState::updateQuestion(const VersionInfo &newer)
{
    return QStringLiteral("Tallyra应用有新的版本(") + QString::number(newer.version)
        + QStringLiteral(")，是否要下载更新？\n\n") + newer.history;
}

QCoro::Task<> NavDrawerState::runVersionCheck()
{
    const CallResult<std::optional<VersionInfo>> result = co_await checkNewVersion();
    if (!result.ok())
        co_return;
    // A successful check without a VersionInfo means that there is no newer build.
    if (!result.value) {
        Feedback::instance()->showAlert(QStringLiteral("提示"), QStringLiteral("应用已经是最新版本"));
        co_return;
    }
    const VersionInfo newer = *result.value;
    // The address is captured by value because the coroutine, and newer with it, can be gone when
    // the user answers.
    Feedback::instance()->showConfirm(updateQuestion(newer), [address = newer.downloadurl] { openDownload(address); });
}

void NavDrawerState::signOut()
{
    Feedback::instance()->showConfirm(kSignOutQuestion, [self = QPointer<NavDrawerState>(this)] {
        // The guard covers just the signal: the account is removed even when the drawer no longer
        // exists.
        if (self)
            Q_EMIT self->signOutConfirmed();
        removeAccount();
    });
}
