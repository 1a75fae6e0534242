#pragma once

#include <QString>
#include <QStringView>

// The text of an HTML fragment with its character references decoded: numeric ones and the
// named ones that documents use. A reference that is not one stays as written.
QString decodeHtmlText(QStringView text);
