#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace EmphasisMarks {

// Emphasis is first written as private-use marks and turned into Markdown delimiters per
// line, once the characters on both sides are known: "**" where the delimiter rules accept
// it, the equivalent inline HTML where they would not (e.g. bold text that ends in
// full-width punctuation followed by a letter, common in Chinese documents).
enum Mark : char16_t {
    StrongOpen = 0xE000,
    StrongClose,
    EmOpen,
    EmClose,
    StrikeOpen,
    StrikeClose,
};

bool isMark(QChar c);

// Turns the emphasis marks of one line into delimiters or inline HTML.
QString resolveMarks(QStringView line);

} // namespace EmphasisMarks
