#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The two ways the program encodes text it places in an address, kept in one place.

// A value after "name=" in a query: UTF-8, everything but A-Z a-z 0-9 - . _ ~ percent-encoded,
// so the value cannot add parameters, end the query or change the path.
inline QString encodeQueryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// One URI component as browsers' encodeURIComponent does it: UTF-8, everything but
// A-Z a-z 0-9 - _ . ! ~ * ' ( ) percent-encoded (":", "/", "#" included).
inline QByteArray encodeUriComponent(const QString &value)
{
    return QUrl::toPercentEncoding(value, QByteArrayLiteral("!*'()"));
}
