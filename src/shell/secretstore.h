#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// A small wrapper over QtKeychain jobs for one service name. Error codes map to three
// outcomes: a value, no value (entry not found), or the store is unavailable / failed.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    struct Result {
        std::optional<QString> value; // empty when there is no entry
        std::optional<QString> error; // the store could not answer
    };

    explicit SecretStore(QString service, QObject *parent = nullptr);

    QCoro::Task<Result> read(QString key);
    QCoro::Task<Result> write(QString key, QString value);
    QCoro::Task<Result> remove(QString key);

    // The text every failure carries: the user's credential store cannot be used.
    static QString unavailableMessage();

private:
    QString m_service;
};
