#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One piece of a rendered document: some consecutive top-level blocks.
struct RichTextPiece {
    QString html;
    // The space between the previous piece's last block and this piece's first block, as Qt's
    // rich text lays them out in one document (the larger of the two margins). A piece laid out
    // on its own drops the margins at its edges, so the view puts this space back. Below 0 where
    // the piece goes on with a table: the two parts' borders are drawn as one.
    qreal spaceAbove = 0;
    // How the piece goes on from the previous one: with a block of its own, with more rows or
    // items of a table or list the previous piece began, or with more of the previous piece's
    // last line of text.
    enum class Joins { NewBlock, SameBlock, SameLine };
    Joins joins = Joins::NewBlock;
    // Where a block is cut in two, the markup that closes it at the end of the first piece
    // (tail) and opens it again at the start of the next (head): the whole document has
    // neither, so that a copy of both pieces leaves them out.
    qsizetype head = 0;
    qsizetype tail = 0;

    bool operator==(const RichTextPiece &) const = default;
};

// Cuts rendered rich text (the HTML of renderMarkdown) into pieces at the boundaries of its
// top-level blocks (paragraphs, headings, lists, tables, quotes, code, rules), so that a view
// can lay out only the pieces on screen. Consecutive blocks are joined until a piece holds
// about pieceLength characters; a block far longer is cut in parts (a table between rows, a
// list between items, a quote between blocks, a paragraph between characters), each reopened
// and closed by its head and tail. The pieces' texts joined, without their heads and tails,
// give the text back unchanged, but for a long table's column widths and a long numbered
// list's numbers, then written in its items' text (listnumbers.h). Safe on any thread.
QList<RichTextPiece> splitRichText(QStringView html, qsizetype pieceLength = 1024);
