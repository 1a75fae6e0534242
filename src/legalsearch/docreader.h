#pragma once

#include "docitem.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>

namespace LegalSearch {

// Reads a decoded reply body into a page. Never fails: an unexpected shape yields total 0 and
// no documents, or the documents before the first entry that does not fit.
DocResult _convert(const QJsonValue &reply);

// Every "<...>" removed, the text between tags kept.
QString removeTags(QStringView text);
// Trimmed; "年" and "月" without "日" gain "日"; a trailing " 00:00:00" is cut.
QString normaliseTime(QStringView time);

} // namespace LegalSearch
