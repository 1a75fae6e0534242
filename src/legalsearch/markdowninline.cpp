/*
 * Renders the inline content of a tree node as Markdown by walking its children and appending to
 * the buffer m_inline. Text passes through text(), space() and newline(), which escape it and keep
 * white space collapsed. Emphasis and links are first rendered into a buffer of their own, so that
 * spaces at their edges can be placed outside the marks. Code takes its characters from plainText
 * instead, without escapes.
 */
#include "emphasismarks.h"
#include "markdownsyntax.h"
#include "markdownwriter.h"

#include <algorithm>

using namespace EmphasisMarks;
using namespace MarkdownSyntax;
using Tag = HtmlTree::Tag;

// Starts with an empty buffer and restores the old one afterwards, so it can be called while
// another inline run is being written.
QString MarkdownWriter::renderInline(int parent)
{
    QString saved;
    saved.swap(m_inline);
    const bool savedDropped = m_droppedSpace;
    inlineChildren(parent);
    QString inner;
    inner.swap(m_inline);
    m_inline.swap(saved);
    m_droppedSpace = savedDropped;
    return inner;
}

void MarkdownWriter::inlineChildren(int parent)
{
    for (int c = node(parent).firstChild; c >= 0; c = node(c).next)
        inlineNode(c);
}

void MarkdownWriter::inlineNode(int index)
{
    const HtmlTree::Node &n = node(index);
    switch (n.tag) {
    case Tag::Text:
        text(n.name);
        break;
    case Tag::Br:
        newline();
        break;
    case Tag::Strong:
        wrap(index, StrongOpen, StrongClose, m_strong);
        break;
    case Tag::Em:
        wrap(index, EmOpen, EmClose, m_em);
        break;
    case Tag::Strike:
        wrap(index, StrikeOpen, StrikeClose, m_strike);
        break;
    case Tag::Code:
        codeSpan(index);
        break;
    case Tag::A:
        link(index);
        break;
    case Tag::Img:
        break;
    case Tag::Input:
        // A checkbox at the start of a list item makes it a task item.
        if (m_items > 0 && m_cell == 0 && trimSpaces(m_inline).isEmpty()
            && n.attribute(QLatin1StringView("type")).compare(u"checkbox", Qt::CaseInsensitive) == 0) {
            // Presence alone counts, because attribute() returns an empty string both for a bare
            // "checked" and for a missing one.
            const bool checked = std::any_of(
                n.attributes.cbegin(), n.attributes.cend(), [](const auto &a) { return a.first == u"checked"; });
            // Assigning loses nothing: the buffer was found to hold white space at most.
            m_inline = checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        }
        break;
    case Tag::Inline:
    case Tag::Root:
        inlineChildren(index);
        break;
    case Tag::Cell:
        // The spaces keep neighbouring cells apart when they are flattened into text: "a" and "b"
        // become "a b", not "ab".
        space();
        inlineChildren(index);
        space();
        break;
    case Tag::Li:
        newline();
        m_inline.append(QStringLiteral("• "));
        inlineChildren(index);
        newline();
        break;
    case Tag::Pre: {
        QString raw;
        plainText(index, raw, true);
        newline();
        // Split into lines first so that each gets its own newline(); text() still escapes the
        // characters and collapses runs of spaces.
        for (QStringView line : QStringView(raw).split(u'\n')) {
            text(line);
            newline();
        }
        break;
    }
    default: // a block inside inline content (a table cell, a heading, a link): its own lines
        newline();
        inlineChildren(index);
        newline();
        break;
    }
}

// Puts a backslash before characters that Markdown could read as syntax, so "a*b" becomes "a\*b".
// White space goes through space(), which collapses it.
void MarkdownWriter::text(QStringView text)
{
    for (const QChar c : text) {
        if (isHtmlSpace(c)) {
            space();
            continue;
        }
        switch (c.unicode()) {
        case u'\\':
        case u'`':
        case u'*':
        case u'_':
        case u'[':
        case u']':
        case u'<':
        case u'>':
        case u'|':
        case u'~':
        case u'&':
        case u'#':
        case u'!': // before a link it would make an image, which the viewer would fetch
            m_inline.append(u'\\');
            m_inline.append(c);
            break;
        default:
            appendText(m_inline, c);
        }
    }
}

// Writes no second space in a row and none at the start of a line. At the start of the buffer the
// space is only noted in m_droppedSpace, so that renderApart can report it.
void MarkdownWriter::space()
{
    if (m_inline.isEmpty()) {
        m_droppedSpace = true;
        return;
    }
    const QChar last = m_inline.back();
    if (last != u' ' && last != u'\n')
        m_inline.append(u' ');
}

void MarkdownWriter::newline()
{
    // Two spaces before a line break mean a hard break in Markdown, so trailing spaces are
    // removed.
    while (m_inline.endsWith(u' '))
        m_inline.chop(1);
    m_inline.append(u'\n');
}

// Renders the children into a separate buffer and reports whether white space was dropped at its
// start. For "a<b> c</b>" it returns "c" with leadingSpace set, and wrap then writes the space
// before the opening mark.
QString MarkdownWriter::renderApart(int index, bool &leadingSpace)
{
    QString saved;
    saved.swap(m_inline);
    const bool savedDropped = m_droppedSpace;
    m_droppedSpace = false;
    inlineChildren(index);
    leadingSpace = m_droppedSpace;
    m_droppedSpace = savedDropped;
    QString inner;
    inner.swap(m_inline);
    m_inline.swap(saved);
    return inner;
}

void MarkdownWriter::wrap(int index, char16_t open, char16_t close, int &depth)
{
    // A <strong> within a <b> adds no second pair of marks; `depth` is the counter for this kind
    // of emphasis.
    if (depth > 0) { // already inside the same emphasis
        inlineChildren(index);
        return;
    }
    bool leadingSpace = false;
    ++depth;
    const QString inner = renderApart(index, leadingSpace);
    --depth;
    if (leadingSpace)
        space();
    // Marks never span a line break: each line's part is wrapped on its own, with the
    // white space at its ends kept outside.
    const QList<QStringView> parts = QStringView(inner).split(u'\n');
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (k > 0)
            newline();
        QStringView part = parts[k];
        const bool leading = part.startsWith(u' ');
        const bool trailing = part.endsWith(u' ');
        part = trimSpaces(part);
        if (leading)
            space();
        // A part with no text gets no marks, which avoids empty emphasis.
        if (!part.isEmpty()) {
            m_inline.append(QChar(open));
            m_inline.append(part);
            m_inline.append(QChar(close));
        }
        if (trailing)
            space();
    }
}

void MarkdownWriter::link(int index)
{
    const QString href = node(index).attribute(QLatin1StringView("href")).trimmed();
    // In these cases only the link's text is kept. Markdown links cannot nest, hence the check of
    // m_link.
    if (m_link > 0 || href.isEmpty() || href.startsWith(u'#')
        || href.startsWith(QLatin1StringView("javascript:"), Qt::CaseInsensitive)) {
        inlineChildren(index);
        return;
    }
    bool leadingSpace = false;
    ++m_link;
    QString inner = renderApart(index, leadingSpace);
    --m_link;
    // Keeps the label on one line. `label` below is a view into `inner`, so `inner` must not
    // change after this.
    inner.replace(u'\n', u' ');
    const bool trailing = inner.endsWith(u' ');
    const QStringView label = trimSpaces(inner);
    if (leadingSpace)
        space();
    // A link without any text, for instance one around an image, is left out.
    if (!label.isEmpty()) {
        m_inline.append(u'[');
        m_inline.append(label);
        m_inline.append(QLatin1StringView("]("));
        appendText(m_inline, escapeUrl(href));
        m_inline.append(u')');
    }
    if (trailing)
        space();
}

// Collapses white space and moves it from the ends to outside the code span. Nothing is escaped as
// in text(), because a backslash inside code is shown literally.
void MarkdownWriter::codeSpan(int index)
{
    QString raw;
    plainText(index, raw, false);
    const bool leading = !raw.isEmpty() && isHtmlSpace(raw.front());
    const bool trailing = !raw.isEmpty() && isHtmlSpace(raw.back());
    QString code;
    code.reserve(raw.size());
    for (const QChar c : raw) {
        if (isHtmlSpace(c)) {
            if (!code.isEmpty() && code.back() != u' ')
                code.append(u' ');
        } else {
            appendText(code, c);
        }
    }
    while (code.endsWith(u' '))
        code.chop(1);
    if (leading)
        space();
    if (!code.isEmpty()) {
        // A table row is split at its pipes before code spans are recognised, so a pipe needs its
        // backslash even here.
        if (m_cell > 0)
            code.replace(u'|', QLatin1StringView("\\|"));
        // The fence is one backtick longer than the longest run inside: code containing two in a
        // row is fenced with three.
        const QString fence(longestRun(code, u'`') + 1, u'`');
        // A backtick at either end would merge with the fence. The renderer strips one space from
        // each side again.
        const bool pad = code.startsWith(u'`') || code.endsWith(u'`');
        m_inline.append(fence);
        if (pad)
            m_inline.append(u' ');
        m_inline.append(code);
        if (pad)
            m_inline.append(u' ');
        m_inline.append(fence);
    }
    if (trailing)
        space();
}

// Appends the unescaped text below the node to `out`. With keepLines a <br> becomes a line break
// and a block ends its line unless it already has; otherwise a <br> is a space.
void MarkdownWriter::plainText(int index, QString &out, bool keepLines) const
{
    for (int c = node(index).firstChild; c >= 0; c = node(c).next) {
        const HtmlTree::Node &n = node(c);
        if (n.tag == Tag::Text) {
            out.append(n.name);
        } else if (n.tag == Tag::Br) {
            out.append(keepLines ? u'\n' : u' ');
        } else {
            plainText(c, out, keepLines);
            if (keepLines && HtmlTree::isBlock(n.tag) && !out.endsWith(u'\n'))
                out.append(u'\n');
        }
    }
}
