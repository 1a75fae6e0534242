/*
 * Turns passwords into salted, self-describing strings and checks passwords against them. Both
 * public functions derive a key through pbkdf2; verifyPassword takes the salt and iteration count
 * from the stored string, so hashes made with another count keep working when kIterations changes.
 */
#include "passwordhash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace demo {

namespace {
constexpr int kIterations = 20000;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// One block of PBKDF2 (RFC 8018) is all a 32-byte key needs.
QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The block number 1 as four big-endian bytes, which PBKDF2 appends to the salt in the first
    // round.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray key = u;
    // Starts at 1 because the result above is already the first round. Each later round feeds on
    // the previous output u and is XORed into key; reset keeps the password as the MAC key.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < key.size(); ++j)
            key[j] = char(key[j] ^ u[j]);
    }
    return key;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Gathers the differences without leaving early, so the time taken does not tell where the
    // first one is.
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
} // namespace

QString hashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Fills the 16 bytes as four 32-bit numbers; the salt length must stay a multiple of 4 or its
    // tail would remain uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / int(sizeof(quint32)));
    const QByteArray key = pbkdf2(password.toUtf8(), salt, kIterations);
    // Base64 has no "$", so splitting at it gives back exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound limits how long a single stored value can keep a check busy.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != 32)
        return false;
    return sameBytes(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

} // namespace demo
