#pragma once

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;
class SecretStore;
class KeyQueue;
class QQmlEngine;
class QJSEngine;

// Outcome of a read: the value, or the back-end's error text (the value is then meaningless).
template<typename T>
struct StoredValue {
    T value{};
    std::optional<QString> error;
    bool ok() const { return !error.has_value(); }
};

// The program's remembered values: a plain per-user store (QSettings) for most keys and the
// system's protected credential store for "password" and "draftpasswd", behind an in-memory
// cache. Operations on one key take effect in the order they were started.
class Preferences : public QObject
{
    Q_OBJECT
public:
    static inline const QString kToken = QStringLiteral("token");
    static inline const QString kTokenBegin = QStringLiteral("tokenBegin");
    static inline const QString kUserName = QStringLiteral("userName");
    static inline const QString kPassword = QStringLiteral("password");
    static inline const QString kLoginName = QStringLiteral("loginName");
    static inline const QString kDescription = QStringLiteral("description");
    static inline const QString kClientId = QStringLiteral("clientId");
    static inline const QString kHost = QStringLiteral("host");
    static inline const QString kDraftUser = QStringLiteral("draftuser");
    static inline const QString kDraftPasswd = QStringLiteral("draftpasswd");

    // settings: the plain store (ownership taken); secrets: the protected store (ownership taken).
    Preferences(QSettings *settings, SecretStore *secrets, QObject *parent = nullptr);
    ~Preferences() override;

    // The per-user instance of the running program.
    static Preferences *instance();
    // The program's plain store (the caller owns it), its file made readable by its owner only.
    static QSettings *openPlainStore();
    // The plain store holds the access token: call before each write to it.
    static void keepUserOnly(const QSettings &settings);
    // Replaces the instance (tests point it at their own stores). Takes ownership.
    static void setInstance(Preferences *preferences);

    static bool isProtectedKey(const QString &key);

    QCoro::Task<StoredValue<QString>> getStringValue(QString key);
    QCoro::Task<> setStringValue(QString key, QString value);
    QCoro::Task<StoredValue<qint64>> getIntValue(QString key);
    QCoro::Task<> setIntValue(QString key, qint64 value);
    QCoro::Task<> removeValue(QString key);

    QCoro::Task<StoredValue<QString>> getToken() { return getStringValue(kToken); }
    QCoro::Task<> setToken(QString v) { return setStringValue(kToken, std::move(v)); }
    QCoro::Task<> removeToken() { return removeValue(kToken); }
    QCoro::Task<StoredValue<QString>> getUserName() { return getStringValue(kUserName); }
    QCoro::Task<> setUserName(QString v) { return setStringValue(kUserName, std::move(v)); }
    QCoro::Task<> removeUserName() { return removeValue(kUserName); }
    QCoro::Task<StoredValue<QString>> getPassword() { return getStringValue(kPassword); }
    QCoro::Task<> setPassword(QString v) { return setStringValue(kPassword, std::move(v)); }
    QCoro::Task<> removePassword() { return removeValue(kPassword); }

    // Sign-out: removes "userName", "token" and "password", in that order, and announces it.
    QCoro::Task<> removeAll();

    // What the run has read or written so far (never written to disk).
    const QHash<QString, QVariant> &caches() const { return m_caches; }

    // Completes once every operation started so far has reached its store (tests, shutdown).
    QCoro::Task<> whenWritten();

Q_SIGNALS:
    // The signed-in account's credentials were removed; account-bound data must go.
    void signedOut();

private:
    QCoro::Task<StoredValue<QVariant>> read(QString key, QVariant absent);
    void write(const QString &key, std::optional<QVariant> value);
    QCoro::Task<> persist(QString key, std::optional<QVariant> value);
    QCoro::Task<> migrateIfNeeded(QString key);
    void syncPlainStore();

    QSettings *m_settings;
    SecretStore *m_secrets;
    QHash<QString, QVariant> m_caches;
    // Writes and removals started per key: a read caches its value only if none started meanwhile.
    QHash<QString, quint64> m_changes;
    QHash<QString, bool> m_migrated;
    QSet<QString> m_keysUsed;
    std::unique_ptr<KeyQueue> m_queue;
};
