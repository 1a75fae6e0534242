/*
 * Moves the platform address and account between the stored preferences and the screen's fields,
 * and gates the project list behind a login. Loading ends in one signal carrying all three values.
 * Confirming goes through a busy flag to a static coroutine, which touches no member and so can
 * finish after the object is gone.
 */
#include "forensicsconfigstate.h"

#include "draftservice.h"

#include <feedback.h>
#include <navigator.h>
#include <preferences.h>

#include <QPointer>

namespace {

const QString kNotice = QStringLiteral("提示");

} // namespace

void ForensicsConfigState::resolvedState()
{
    // The pointer is passed as a parameter because a coroutine keeps its parameters across
    // suspensions, while captures would die with the temporary lambda.
    QPointer<ForensicsConfigState> self(this);
    [](QPointer<ForensicsConfigState> self) -> QCoro::Task<> {
        Preferences *preferences = Preferences::instance();
        const StoredValue<QString> host = co_await preferences->getStringValue(Preferences::kHost);
        const StoredValue<QString> user = co_await preferences->getStringValue(Preferences::kDraftUser);
        const StoredValue<QString> password = co_await preferences->getStringValue(Preferences::kDraftPasswd);
        // A value the store could not give stays as the empty field it is.
        if (self)
            Q_EMIT self->resolved(host.value, user.value, password.value);
    }(self);
}

void ForensicsConfigState::confirm(const QString &host, const QString &user, const QString &password)
{
    if (m_busy)
        return;
    // Set before the sequence starts, since an incomplete form can end it without suspending; the
    // continuation then clears the flag.
    setBusy(true);
    QPointer<ForensicsConfigState> self(this);
    confirmSequence(host, user, password).then([self] {
        if (self)
            self->setBusy(false);
    });
}

void ForensicsConfigState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<> ForensicsConfigState::confirmSequence(QString host, QString user, QString password)
{
    if (host.isEmpty() || user.isEmpty() || password.isEmpty()) {
        Feedback::instance()->showAlert(kNotice, kIncomplete);
        co_return;
    }
    // Storing comes before the check, so a refused login still leaves the new texts in the
    // preferences.
    Preferences *preferences = Preferences::instance();
    co_await preferences->setStringValue(Preferences::kHost, host);
    co_await preferences->setStringValue(Preferences::kDraftUser, user);
    co_await preferences->setStringValue(Preferences::kDraftPasswd, password);
    if (co_await draftLogin(host, user, password))
        Navigator::instance()->push(QStringLiteral("/forensiclist"));
    else
        Feedback::instance()->showAlert(kNotice, kLoginFailed);
}
