#include "secretstore.h"

#include "deletelater.h"
#include "nextturn.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

using JobPtr = LaterPtr<QKeychain::Job>;

// Starts the job and waits for it, then steps back onto the event loop so that whatever the
// caller does next (often another job) never starts inside this job's finished handler.
QCoro::Task<> run(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_await nextTurn();
}

// The name of a key's entry in the store. Windows' Credential Manager keeps one flat list of
// names per user and QtKeychain hands it the key alone, so there the service is put in front
// ("Tallyra/password" rather than "password", which any program might use).
QString entryName(const QString &service, const QString &key)
{
#if defined(Q_OS_WIN)
    return service + u'/' + key;
#else
    Q_UNUSED(service);
    return key;
#endif
}

SecretStore::Result outcome(const QKeychain::Job &job, std::optional<QString> value = std::nullopt)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {std::move(value), std::nullopt};
    case QKeychain::EntryNotFound:
        return {std::nullopt, std::nullopt};
    default:
        return {std::nullopt, SecretStore::unavailableMessage()};
    }
}

} // namespace

SecretStore::SecretStore(QString service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
{
}

QString SecretStore::unavailableMessage()
{
    return QStringLiteral("系统凭据存储不可用 (the system's credential store is unavailable)");
}

QCoro::Task<SecretStore::Result> SecretStore::read(QString key)
{
    JobPtr job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(entryName(m_service, key));
    co_await run(job.get());
    co_return outcome(*job, static_cast<QKeychain::ReadPasswordJob *>(job.get())->textData());
}

QCoro::Task<SecretStore::Result> SecretStore::write(QString key, QString value)
{
    auto *writeJob = new QKeychain::WritePasswordJob(m_service);
    JobPtr job(writeJob);
    writeJob->setKey(entryName(m_service, key));
    writeJob->setTextData(value);
    co_await run(job.get());
    co_return outcome(*job);
}

QCoro::Task<SecretStore::Result> SecretStore::remove(QString key)
{
    JobPtr job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(entryName(m_service, key));
    co_await run(job.get());
    co_return outcome(*job);
}
