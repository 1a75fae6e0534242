/*
 * Checks login names and passwords against a list of accounts and hands out random access tokens
 * that later lead back to an account. load() fills both containers from JSON, signIn() reads the
 * accounts, issueToken() adds to the tokens and saves them, and accountForToken() joins the two by
 * username. One mutex guards both containers. findAccount() and saveTokens() take no lock
 * themselves, so their callers must already hold it.
 */
#include "accountstore.h"

#include "passwordhash.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>

namespace demo {

namespace {
const QString kAccountsFile = QStringLiteral("cloud/accounts.json");
const QString kTokensFile = QStringLiteral("cloud/tokens.json");

QByteArray tokenKey(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString newToken()
{
    // Eight 32-bit words make 256 random bits, written as 64 hex digits. system() draws from the
    // operating system's secure generator, which keeps tokens unpredictable.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex());
}
} // namespace

AccountStore::AccountStore(const DataFolder &data)
    : data_(data)
{
}

QString AccountStore::load()
{
    QJsonObject root;
    if (QString error = data_.readObject(kAccountsFile, root); !error.isEmpty())
        return error;
    // Both files are read into locals first, so an error return leaves the accounts and tokens in
    // use untouched.
    std::vector<CloudAccount> accounts;
    for (const QJsonValue &value : root.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = value.toObject();
        CloudAccount account{o.value(QStringLiteral("username")).toString(),
                             o.value(QStringLiteral("clientName")).toString(),
                             o.value(QStringLiteral("description")).toString(),
                             o.value(QStringLiteral("clientId")).toString(),
                             o.value(QStringLiteral("enabled")).toBool(),
                             o.value(QStringLiteral("passwordHash")).toString()};
        if (account.username.isEmpty() || account.passwordHash.isEmpty())
            return QStringLiteral("%1: every account needs a username and a passwordHash")
                .arg(data_.filePath(kAccountsFile));
        accounts.push_back(account);
    }

    std::map<QByteArray, TokenRecord> tokens;
    // A missing token file is no error; the store then simply begins without tokens.
    if (QFileInfo::exists(data_.filePath(kTokensFile))) {
        QJsonObject stored;
        if (QString error = data_.readObject(kTokensFile, stored); !error.isEmpty())
            return error;
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            const QJsonObject o = it.value().toObject();
            // The stored keys are hashes already and must not be hashed again. A missing
            // "expiresAt" reads as 0, which counts as expired.
            tokens[it.key().toLatin1()] = {o.value(QStringLiteral("username")).toString(),
                                           o.value(QStringLiteral("expiresAt")).toInteger()};
        }
    }

    const std::lock_guard lock(mutex_);
    accounts_ = std::move(accounts);
    tokens_ = std::move(tokens);
    return {};
}

// Returns a pointer into accounts_, good only while the lock is held, because load() replaces the
// vector. The first match wins if a name occurs twice.
const CloudAccount *AccountStore::findAccount(const QString &username) const
{
    for (const CloudAccount &account : accounts_) {
        if (account.username == username)
            return &account;
    }
    return nullptr;
}

std::optional<CloudAccount> AccountStore::signIn(const QString &loginName,
                                                 const QString &password) const
{
    std::optional<CloudAccount> account;
    {
        const std::lock_guard lock(mutex_);
        if (const CloudAccount *found = findAccount(loginName))
            account = *found;
    }
    // Hashing is slow on purpose; do it outside the lock.
    if (!account || !verifyPassword(password, account->passwordHash))
        return std::nullopt;
    return account;
}

QString AccountStore::issueToken(const QString &username, qint64 ttlSeconds)
{
    const QString token = newToken();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::lock_guard lock(mutex_);
    // Each issue also drops the expired entries, which keeps the map and its file from growing
    // without end.
    std::erase_if(tokens_, [now](const auto &entry) { return entry.second.expiresAtMs <= now; });
    // The lifetime is turned into milliseconds: 60 seconds give now + 60000.
    tokens_[tokenKey(token)] = {username, now + ttlSeconds * 1000};
    // A token that is not on disk would be lost at the next load(), so it is withdrawn and not
    // handed out.
    if (!saveTokens().isEmpty()) {
        tokens_.erase(tokenKey(token));
        return {};
    }
    return token;
}

std::optional<CloudAccount> AccountStore::accountForToken(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    const std::lock_guard lock(mutex_);
    const auto it = tokens_.find(tokenKey(token));
    if (it == tokens_.end() || it->second.expiresAtMs <= QDateTime::currentMSecsSinceEpoch())
        return std::nullopt;
    // The account is looked up afresh, so a reloaded "enabled" flag applies to old tokens and a
    // removed account ends them.
    if (const CloudAccount *account = findAccount(it->second.username))
        return *account;
    return std::nullopt;
}

QString AccountStore::saveTokens() const
{
    QJsonObject stored;
    for (const auto &[key, record] : tokens_) {
        stored.insert(QString::fromLatin1(key),
                      QJsonObject{{QStringLiteral("username"), record.username},
                                  {QStringLiteral("expiresAt"), record.expiresAtMs}});
    }
    return data_.writeObject(kTokensFile, stored);
}

} // namespace demo
