#include "preferences.h"

#include "keyqueue.h"
#include "secretstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
Preferences *s_instance = nullptr;
} // namespace

// The plain store holds the access token: its file is readable and writable by its owner only.
// Rewrites of an existing file keep its permissions, so this holds from the first write on.
void Preferences::keepUserOnly(const QSettings &settings)
{
    if (settings.format() != QSettings::IniFormat)
        return;
    constexpr QFile::Permissions userOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(settings.fileName());
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Created with these permissions: there is no moment in which others could open it.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, userOnly))
            file.close();
        return;
    }
    const QFile::Permissions current = file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    if (current != userOnly)
        file.setPermissions(userOnly);
}

QSettings *Preferences::openPlainStore()
{
    auto *settings = new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tallyra"),
                                   QStringLiteral("Tallyra"));
    keepUserOnly(*settings);
    return settings;
}

Preferences::Preferences(QSettings *settings, SecretStore *secrets, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_secrets(secrets)
    , m_queue(std::make_unique<KeyQueue>())
{
    m_settings->setParent(this);
    m_secrets->setParent(this);
    keepUserOnly(*m_settings);
}

Preferences::~Preferences() = default;

Preferences *Preferences::instance()
{
    if (!s_instance) {
        s_instance = new Preferences(openPlainStore(), new SecretStore(QStringLiteral("Tallyra")), qApp);
    }
    return s_instance;
}

void Preferences::setInstance(Preferences *preferences)
{
    Preferences *previous = std::exchange(s_instance, preferences);
    if (previous && previous != preferences) {
        // Writes may still be on their way to the stores: let them finish first.
        previous->whenWritten().then([previous] { previous->deleteLater(); });
    }
}

bool Preferences::isProtectedKey(const QString &key)
{
    return key == kPassword || key == kDraftPasswd;
}

QCoro::Task<StoredValue<QString>> Preferences::getStringValue(QString key)
{
    const StoredValue<QVariant> stored = co_await read(key, QString());
    co_return StoredValue<QString>{stored.value.toString(), stored.error};
}

QCoro::Task<StoredValue<qint64>> Preferences::getIntValue(QString key)
{
    const StoredValue<QVariant> stored = co_await read(key, qint64(-1));
    bool isNumber = false;
    const qint64 value = stored.value.toLongLong(&isNumber);
    co_return StoredValue<qint64>{isNumber ? value : -1, stored.error};
}

QCoro::Task<> Preferences::setStringValue(QString key, QString value)
{
    write(key, QVariant(value));
    co_return;
}

QCoro::Task<> Preferences::setIntValue(QString key, qint64 value)
{
    write(key, QVariant(value));
    co_return;
}

QCoro::Task<> Preferences::removeValue(QString key)
{
    write(key, std::nullopt);
    co_return;
}

QCoro::Task<> Preferences::removeAll()
{
    co_await removeUserName();
    co_await removeToken();
    co_await removePassword();
    Q_EMIT signedOut();
}

QCoro::Task<StoredValue<QVariant>> Preferences::read(QString key, QVariant absent)
{
    if (auto it = m_caches.constFind(key); it != m_caches.cend())
        co_return StoredValue<QVariant>{*it, std::nullopt};

    m_keysUsed.insert(key);
    // Writes and removals started from here on decide the cached value, not this read.
    const quint64 changesBefore = m_changes.value(key);
    KeyQueue::Ticket ticket = co_await m_queue->acquire(key);
    // A write or removal started while we waited has decided the value.
    if (auto it = m_caches.constFind(key); it != m_caches.cend())
        co_return StoredValue<QVariant>{*it, std::nullopt};

    QVariant value = absent;
    if (isProtectedKey(key)) {
        co_await migrateIfNeeded(key);
        const SecretStore::Result secret = co_await m_secrets->read(key);
        if (secret.error)
            co_return StoredValue<QVariant>{{}, secret.error};
        if (secret.value)
            value = *secret.value;
    } else {
        syncPlainStore();
        if (m_settings->status() != QSettings::NoError)
            co_return StoredValue<QVariant>{{}, QStringLiteral("The settings file cannot be read")};
        if (m_settings->contains(key))
            value = m_settings->value(key);
        if (absent.typeId() == QMetaType::LongLong) {
            bool isNumber = false;
            const qint64 number = value.toLongLong(&isNumber);
            value = isNumber ? number : absent;
        } else {
            value = value.toString();
        }
    }
    if (m_changes.value(key) == changesBefore)
        m_caches.insert(key, value);
    co_return StoredValue<QVariant>{value, std::nullopt};
}

void Preferences::write(const QString &key, std::optional<QVariant> value)
{
    // Later reads see the new state at once; the stores catch up in the background, in order.
    if (value)
        m_caches.insert(key, *value);
    else
        m_caches.remove(key);
    ++m_changes[key];
    m_keysUsed.insert(key);
    persist(key, std::move(value));
}

QCoro::Task<> Preferences::persist(QString key, std::optional<QVariant> value)
{
    KeyQueue::Ticket ticket = co_await m_queue->acquire(key);
    if (isProtectedKey(key)) {
        co_await migrateIfNeeded(key);
        // Failures are not reported to the caller; the cached state stands for this run.
        if (value) {
            co_await m_secrets->write(key, value->toString());
        } else {
            co_await m_secrets->remove(key);
            m_settings->remove(key);
            syncPlainStore();
        }
        co_return;
    }
    if (value)
        m_settings->setValue(key, *value);
    else
        m_settings->remove(key);
    syncPlainStore();
}

QCoro::Task<> Preferences::migrateIfNeeded(QString key)
{
    if (m_migrated.value(key))
        co_return;
    syncPlainStore();
    if (!m_settings->contains(key)) {
        m_migrated.insert(key, true);
        co_return;
    }
    const QString plain = m_settings->value(key).toString();
    const SecretStore::Result existing = co_await m_secrets->read(key);
    // With the protected store out of reach the plain copy stays until a later run can move it;
    // dropping it would lose the value.
    if (existing.error)
        co_return;
    if (!existing.value) {
        const SecretStore::Result written = co_await m_secrets->write(key, plain);
        if (written.error)
            co_return;
    }
    m_settings->remove(key);
    syncPlainStore();
    m_migrated.insert(key, true);
}

void Preferences::syncPlainStore()
{
    // Also when the file went away during the run: QSettings would create it readable by others.
    keepUserOnly(*m_settings);
    m_settings->sync();
}

QCoro::Task<> Preferences::whenWritten()
{
    const QSet<QString> keys = m_keysUsed;
    for (const QString &key : keys) {
        KeyQueue::Ticket ticket = co_await m_queue->acquire(key);
    }
}
