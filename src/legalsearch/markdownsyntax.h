#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// White space and escapes of the Markdown the converter writes.
namespace MarkdownSyntax {

// White space as HTML counts it.
bool isHtmlSpace(QChar c);
bool isBlankText(QStringView text);
// Without its leading and trailing spaces (the converter's runs hold no other white space).
QStringView trimSpaces(QStringView text);
int longestRun(QStringView text, QChar c);
// A paragraph line must not start a block of its own ("- ", "+ ", "1. ", setext "===").
QString escapeLineStart(QString line);
// A link address that stays one link destination: no spaces, brackets or line breaks.
QString escapeUrl(QStringView url);

} // namespace MarkdownSyntax
