#pragma once

#include "preferences.h"
#include "secretstore.h"

#include <QCoroTask>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

// A preferences store of the test's own: a settings file in dir and a keyring service that no
// other run uses. Replaces the program's instance.
inline Preferences *useFreshPreferences(const QTemporaryDir &dir)
{
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto *preferences = new Preferences(new QSettings(dir.filePath(unique + QStringLiteral(".ini")), QSettings::IniFormat),
                                        new SecretStore(QStringLiteral("tallyra-test-") + unique));
    Preferences::setInstance(preferences);
    return preferences;
}

// Waits until the test's store has finished its writes (keychain jobs included), so that the
// next test can replace it without pulling it out from under a pending write.
inline void finishPreferences()
{
    QCoro::waitFor(Preferences::instance()->whenWritten());
}

inline void store(const QString &key, const QString &value)
{
    QCoro::waitFor(Preferences::instance()->setStringValue(key, value));
}

inline void storeInt(const QString &key, qint64 value)
{
    QCoro::waitFor(Preferences::instance()->setIntValue(key, value));
}

inline QString stored(const QString &key)
{
    return QCoro::waitFor(Preferences::instance()->getStringValue(key)).value;
}

inline qint64 storedInt(const QString &key)
{
    return QCoro::waitFor(Preferences::instance()->getIntValue(key)).value;
}
