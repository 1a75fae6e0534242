// A second process over the same stores, for the preferences tests:
//   prefsprobe write <ini> <service>   sets each "key=value" line of stdin
//   prefsprobe check <ini> <service>   exits 0 when each "key=value" line of stdin is what it reads
//   prefsprobe unavailable <ini> <service>   exits 0 when protected reads fail and nothing leaks
// Values are compared here so that no stored secret is ever printed.
#include "preferences.h"
#include "secretstore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

namespace {

QList<std::pair<QString, QString>> readPairs()
{
    QList<std::pair<QString, QString>> pairs;
    QTextStream in(stdin);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            pairs.append({line.left(eq), line.mid(eq + 1)});
    }
    return pairs;
}

QCoro::Task<int> run(QString mode, QString ini, QString service)
{
    Preferences prefs(new QSettings(ini, QSettings::IniFormat), new SecretStore(service));
    QTextStream err(stderr);
    if (mode == u"write") {
        for (const auto &[key, value] : readPairs()) {
            if (key == Preferences::kTokenBegin)
                co_await prefs.setIntValue(key, value.toLongLong());
            else
                co_await prefs.setStringValue(key, value);
        }
        co_await prefs.whenWritten();
        co_return 0;
    }
    if (mode == u"check") {
        int failures = 0;
        for (const auto &[key, expected] : readPairs()) {
            QString actual;
            if (key == Preferences::kTokenBegin) {
                actual = QString::number((co_await prefs.getIntValue(key)).value);
            } else {
                const StoredValue<QString> stored = co_await prefs.getStringValue(key);
                actual = stored.ok() ? stored.value : QStringLiteral("<error>");
            }
            if (actual != expected) {
                err << "mismatch for key " << key << '\n';
                ++failures;
            }
        }
        co_return failures;
    }
    if (mode == u"unavailable") {
        const StoredValue<QString> password = co_await prefs.getPassword();
        if (password.ok()) {
            err << "protected read succeeded without a store\n";
            co_return 1;
        }
        if (!password.error->contains(QStringLiteral("unavailable"))) {
            err << "unexpected error text\n";
            co_return 1;
        }
        co_await prefs.setPassword(QStringLiteral("never-in-plain"));
        co_await prefs.setStringValue(Preferences::kUserName, QStringLiteral("visible"));
        co_await prefs.whenWritten();
        QSettings plain(ini, QSettings::IniFormat);
        if (plain.contains(Preferences::kPassword) || plain.value(Preferences::kUserName).toString() != u"visible") {
            err << "plain store wrong\n";
            co_return 1;
        }
        // The cached value still serves this run.
        if ((co_await prefs.getPassword()).value != u"never-in-plain") {
            err << "cache lost\n";
            co_return 1;
        }
        co_return 0;
    }
    co_return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    return QCoro::waitFor(run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                              QString::fromLocal8Bit(argv[3])));
}
