#pragma once

#include "datafolder.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace demo {

struct CloudAccount
{
    QString username;
    QString clientName;
    QString description;
    QString clientId;
    bool enabled = false;
    QString passwordHash;
};

// The cloud service's accounts (from "cloud/accounts.json") and the access tokens issued
// for them. Only a hash of each token is kept ("cloud/tokens.json"), so the state folder
// never holds a usable token.
class AccountStore
{
public:
    explicit AccountStore(const DataFolder &data);

    // "" or the error text.
    QString load();

    // The account with this login name and password; disabled accounts sign in too
    // (the token check then reports them as not enabled).
    std::optional<CloudAccount> signIn(const QString &loginName, const QString &password) const;

    // A new random token for the account, valid for ttlSeconds from now; "" when it could
    // not be stored.
    QString issueToken(const QString &username, qint64 ttlSeconds);

    // The account a token was issued to, while the token is valid.
    std::optional<CloudAccount> accountForToken(const QString &token) const;

private:
    struct TokenRecord
    {
        QString username;
        qint64 expiresAtMs = 0;
    };

    QString saveTokens() const;
    const CloudAccount *findAccount(const QString &username) const;

    const DataFolder &data_;
    mutable std::mutex mutex_;
    std::vector<CloudAccount> accounts_;
    std::map<QByteArray, TokenRecord> tokens_; // by SHA-256 of the token, hex
};

} // namespace demo
