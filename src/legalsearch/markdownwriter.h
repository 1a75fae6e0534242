#pragma once

#include "htmltree.h"

#include <QString>
#include <QStringView>

// Writes an HTML tree as GitHub-flavoured Markdown. Blocks are written line by line with the
// prefixes of their containers (block quotes, list items); inline content is collected per
// run and written when the next block starts. Its parts live in files by element kind:
// blocks (markdownwriter.cpp), inline content (markdowninline.cpp), tables (markdowntable.cpp).
class MarkdownWriter
{
public:
    explicit MarkdownWriter(const HtmlTree &tree)
        : m_tree(tree)
    { }

    QString write();

private:
    enum class Gap { Line, Blank };

    const HtmlTree &m_tree;
    QString m_out;
    QString m_prefix; // starts every line of the current container ("> ", list indentation)
    QString m_firstPrefix; // starts the next line instead while a list marker is pending
    bool m_markerPending = false;
    Gap m_gap = Gap::Blank; // before the next block
    QString m_inline; // the inline run being collected; '\n' marks a line break
    bool m_droppedSpace = false;
    int m_strong = 0;
    int m_em = 0;
    int m_strike = 0;
    int m_link = 0;
    int m_cell = 0;
    int m_items = 0;

    const HtmlTree::Node &node(int index) const { return m_tree.node(index); }
    // Lists and quotes deeper than this many prefix characters are written as plain blocks:
    // every line repeats its prefix, so deep nesting would multiply the output.
    static constexpr qsizetype kMaxPrefix = 24;
    bool nestedTooDeep() const { return m_prefix.size() >= kMaxPrefix; }

    // blocks
    void blocks(int parent);
    void block(int index);
    void emitGap();
    void beginBlock();
    void writeLine(QStringView line);
    void flushInline();
    void heading(int index);
    void list(int index);
    // One list item; `self` renders the node itself as the item (something other than <li>
    // placed in a list), else its children.
    void item(int index, const QString &marker, bool self);
    void quote(int index);
    void codeBlock(int index);

    // tables
    void table(int index);
    // A cell's content on one line: its line breaks and blocks become <br>.
    QString cellText(int cell);

    // inline content
    QString renderInline(int parent);
    void inlineChildren(int parent);
    void inlineNode(int index);
    void text(QStringView text);
    void space();
    void newline();
    // Renders an element's content on its own; reports whether it began with white space.
    QString renderApart(int index, bool &leadingSpace);
    void wrap(int index, char16_t open, char16_t close, int &depth);
    void link(int index);
    void codeSpan(int index);
    // The text below an element; line breaks (and block ends, with keepLines) become '\n'.
    void plainText(int index, QString &out, bool keepLines) const;
};
