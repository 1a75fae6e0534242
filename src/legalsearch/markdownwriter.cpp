/*
 * Walks the HTML tree depth first and appends Markdown lines to m_out. Inline nodes gather in
 * m_inline until a block starts or a container ends, when flushInline() writes them as paragraphs.
 * Blocks call beginBlock() for the gap and then writeLine(), which adds the container's prefix.
 * Pending inline text must be flushed before the prefix or the gap changes, or it would land in
 * the wrong container.
 */
#include "markdownwriter.h"

#include "emphasismarks.h"
#include "markdownsyntax.h"

#include <QList>
#include <algorithm>

using namespace EmphasisMarks;
using namespace MarkdownSyntax;
using Tag = HtmlTree::Tag;

QString MarkdownWriter::write()
{
    blocks(m_tree.root());
    flushInline();
    while (m_out.endsWith(u'\n'))
        m_out.chop(1);
    return m_out;
}

void MarkdownWriter::blocks(int parent)
{
    for (int c = node(parent).firstChild; c >= 0; c = node(c).next) {
        const HtmlTree::Node &n = node(c);
        if (HtmlTree::isBlock(n.tag)) {
            flushInline();
            block(c);
        } else if (n.hasBlock) {
            blocks(c); // an inline element around blocks: its blocks stay blocks
        } else {
            inlineNode(c);
        }
    }
}

void MarkdownWriter::block(int index)
{
    const HtmlTree::Node &n = node(index);
    const bool container = n.tag == Tag::Ul || n.tag == Tag::Ol || n.tag == Tag::Li || n.tag == Tag::Blockquote;
    // Quotes and bullets add two characters each, so after twelve levels the next one is written
    // flat, without a marker, under the prefix already reached.
    if (container && nestedTooDeep()) {
        blocks(index);
        flushInline();
        return;
    }
    switch (n.tag) {
    case Tag::Heading:
        heading(index);
        break;
    case Tag::Ul:
    case Tag::Ol:
        list(index);
        break;
    case Tag::Li:
        item(index, QStringLiteral("- "), false);
        m_gap = Gap::Blank;
        break;
    case Tag::Blockquote:
        quote(index);
        break;
    case Tag::Pre:
        codeBlock(index);
        break;
    case Tag::Hr:
        beginBlock();
        writeLine(u"---");
        break;
    case Tag::Table:
        table(index);
        break;
    default:
        blocks(index);
        flushInline();
        break;
    }
}

void MarkdownWriter::emitGap()
{
    if (m_gap == Gap::Blank && !m_out.isEmpty()) {
        // A blank line keeps the block quote marks of its container.
        const QString &prefix = m_markerPending ? m_firstPrefix : m_prefix;
        // Cuts after the last quote mark: a prefix of ">   " gives ">", and one without a mark
        // gives an empty line.
        m_out.append(prefix.left(prefix.lastIndexOf(u'>') + 1));
        m_out.append(u'\n');
    }
}

void MarkdownWriter::beginBlock()
{
    emitGap();
    // Set after the gap is written, so it applies to the next block; callers wanting a tight
    // follower set Gap::Line afterwards.
    m_gap = Gap::Blank;
}

void MarkdownWriter::writeLine(QStringView line)
{
    m_out.append(m_markerPending ? m_firstPrefix : m_prefix);
    m_markerPending = false;
    m_out.append(line);
    // Two trailing spaces would be a hard line break in Markdown. This also shortens the "- " of
    // an empty item to "-".
    while (m_out.endsWith(u' '))
        m_out.chop(1);
    m_out.append(u'\n');
}

void MarkdownWriter::flushInline()
{
    if (m_inline.isEmpty())
        return;
    QString run;
    // Emptied before anything is written, so a later flush cannot write the same run again.
    run.swap(m_inline);
    m_droppedSpace = false;
    QList<QString> paragraph;
    const auto writeParagraph = [&] {
        if (paragraph.isEmpty())
            return;
        beginBlock();
        for (qsizetype k = 0; k < paragraph.size(); ++k) {
            // The last line gets no backslash: at a paragraph's end it would show as a character.
            if (k + 1 < paragraph.size())
                paragraph[k].append(u'\\'); // hard line break
            writeLine(paragraph[k]);
        }
        paragraph.clear();
    };
    for (QStringView line : QStringView(run).split(u'\n')) {
        line = trimSpaces(line);
        if (line.isEmpty()) {
            writeParagraph(); // two breaks in a row start a new paragraph
            continue;
        }
        // Marks are resolved first, so the escape sees the line start as it will be written.
        paragraph.append(escapeLineStart(resolveMarks(line)));
    }
    writeParagraph();
}

void MarkdownWriter::heading(int index)
{
    QString inner = renderInline(index);
    // A "#" heading is a single line, so line breaks inside it become spaces.
    inner.replace(u'\n', u' ');
    const QStringView text = trimSpaces(inner);
    if (text.isEmpty())
        return;
    beginBlock();
    writeLine(QString(node(index).level, u'#') + u' ' + resolveMarks(text));
}

void MarkdownWriter::list(int index)
{
    const bool ordered = node(index).tag == Tag::Ol;
    int number = 1;
    if (ordered) {
        bool ok = false;
        const int start = node(index).attribute(QLatin1StringView("start")).trimmed().toInt(&ok);
        // Markdown allows at most nine digits in a list number; other starts fall back to 1.
        if (ok && start >= 0 && start < 1000000000)
            number = start;
    }
    // Must precede the gap change below, since writing a paragraph sets the gap back to Blank. An
    // ordered list that starts at another number than 1 cannot interrupt a paragraph and keeps its
    // blank line.
    flushInline();
    // A nested list follows its item's text directly (it may interrupt a paragraph).
    if (m_items > 0 && (!ordered || number == 1))
        m_gap = Gap::Line;
    bool first = true;
    qsizetype markerWidth = 2;
    for (int c = node(index).firstChild; c >= 0; c = node(c).next) {
        const HtmlTree::Node &n = node(c);
        if (n.tag == Tag::Text && isBlankText(n.name))
            continue;
        if (!first)
            m_gap = Gap::Line;
        first = false;
        if ((n.tag == Tag::Ul || n.tag == Tag::Ol) && nestedTooDeep()) {
            block(c);
            continue;
        }
        if (n.tag == Tag::Ul || n.tag == Tag::Ol) {
            // A list placed directly in a list belongs to the item before it.
            const QString saved = m_prefix;
            // Indents by the width of the last marker, four spaces after "10. ", so that the
            // nested lines fall within that item's content.
            m_prefix += QString(markerWidth, u' ');
            ++m_items;
            list(c);
            --m_items;
            m_prefix = saved;
            continue;
        }
        const QString marker = ordered ? QString::number(number++) + QLatin1StringView(". ") : QStringLiteral("- ");
        markerWidth = marker.size();
        item(c, marker, n.tag != Tag::Li);
    }
    m_gap = Gap::Blank;
}

void MarkdownWriter::item(int index, const QString &marker, bool self)
{
    flushInline();
    const QString savedPrefix = m_prefix;
    const QString savedFirst = m_firstPrefix;
    // Built before m_prefix grows. An item opening inside one whose marker is still pending shares
    // its line: "- " and "1. " give "- 1. ", and later lines are indented by five spaces.
    m_firstPrefix = (m_markerPending ? m_firstPrefix : m_prefix) + marker;
    m_prefix += QString(marker.size(), u' ');
    m_markerPending = true;
    ++m_items;
    if (!self)
        blocks(index);
    else if (HtmlTree::isBlock(node(index).tag))
        block(index);
    else
        inlineNode(index);
    flushInline();
    --m_items;
    if (m_markerPending) { // an empty item still shows its marker
        beginBlock();
        writeLine(u"");
    }
    // The marker has been written by now, and with it any outer marker that was pending, so the
    // outer item does not write its own again.
    m_prefix = savedPrefix;
    m_firstPrefix = savedFirst;
}

void MarkdownWriter::quote(int index)
{
    flushInline();
    // Written before the prefix grows, so the separating line lies outside this quote; Gap::Line
    // then keeps the first block inside from adding another.
    emitGap();
    m_gap = Gap::Line;
    const QString savedPrefix = m_prefix;
    const QString savedFirst = m_firstPrefix;
    m_prefix += QLatin1StringView("> ");
    if (m_markerPending)
        m_firstPrefix += QLatin1StringView("> ");
    blocks(index);
    flushInline();
    m_prefix = savedPrefix;
    // Still pending means the quote wrote nothing, so the item's marker loses the "> " again.
    if (m_markerPending)
        m_firstPrefix = savedFirst;
    m_gap = Gap::Blank;
}

void MarkdownWriter::codeBlock(int index)
{
    QString text;
    plainText(index, text, true);
    // Pairs go first; otherwise each "\r\n" would turn into two line breaks.
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    text.replace(u'\r', u'\n');
    if (text.startsWith(u'\n'))
        text.remove(0, 1); // browsers drop the line break right after <pre>
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.isEmpty())
        return;
    // The fence must be longer than any backtick run inside, or that run could close it: a run of
    // three gives a fence of four.
    const QString fence(std::max(3, longestRun(text, u'`') + 1), u'`');
    beginBlock();
    writeLine(fence);
    for (QStringView line : QStringView(text).split(u'\n'))
        writeLine(line);
    writeLine(fence);
}
