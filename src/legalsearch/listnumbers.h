#pragma once

#include <QString>
#include <QStringView>

// Qt 6.4's rich text numbers every ordered list from 1: it ignores <ol start>, and a list
// shown in parts would start again at 1 in each part. Such a list carries its numbers in its
// items' text instead ("3. ", as the Markdown has them), with no marker of Qt's.

// The rich text (as renderMarkdown writes it) with every ordered list that starts at
// another number than 1 so written; the text itself where it has none.
QString numbersInListText(const QString &html);

// The ordered list `list` (its start tag to its end tag) so written whatever its start, for a
// list about to be cut in parts; one already so written stays as it is.
QString listWithNumbersInText(QStringView list);

// Whether the rich text holds a list so written. Qt Quick's own drawing of rich text gives a
// list without a marker of its own a bullet: such text is drawn as its document draws itself
// (DocPieceText::drawnAsPicture).
bool hasNumbersInText(QStringView html);
