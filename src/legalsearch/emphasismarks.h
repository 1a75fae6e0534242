#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace EmphasisMarks {

// Emphasis is first written as private-use marks and turned into Markdown delimiters per
// line, once the characters on both sides are known: "**" where the delimiter rules accept
// it, the equivalent inline HTML where they would not (e.g. bold text that ends in
// full-width punctuation followed by a letter, common in Chinese documents).
// A document's own characters from the marks' range are written behind Literal, so that
// they come out as they went in and are never read as marks.
enum Mark : char16_t {
    StrongOpen = 0xE000,
    StrongClose,
    EmOpen,
    EmClose,
    StrikeOpen,
    StrikeClose,
    Literal,
};

// Appends a document's text to a run that will hold marks.
void appendText(QString &run, QChar c);
void appendText(QString &run, QStringView text);

// Turns the emphasis marks of one line into delimiters or inline HTML, and the characters
// behind Literal back into themselves.
QString resolveMarks(QStringView line);

} // namespace EmphasisMarks
