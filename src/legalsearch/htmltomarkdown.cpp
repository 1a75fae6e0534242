#include "htmltomarkdown.h"

#include "htmltree.h"

#include <QList>
#include <QVarLengthArray>

namespace {

using Tag = HtmlTree::Tag;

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

bool isMark(QChar c)
{
    return c.unicode() >= StrongOpen && c.unicode() <= StrikeClose;
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isMdSpace(QChar c)
{
    return isHtmlSpace(c) || c.category() == QChar::Separator_Space;
}

bool isMdPunct(QChar c)
{
    if (c.unicode() < 128)
        return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
            || (c >= u'{' && c <= u'~');
    return isMark(c) || c.isPunct();
}

// Symbols outside ASCII count as punctuation for some Markdown readers and not for others.
bool isAmbiguous(QChar c)
{
    return c.unicode() >= 128 && c.isSymbol();
}

bool isBlankText(QStringView text)
{
    for (QChar c : text) {
        if (!isHtmlSpace(c))
            return false;
    }
    return true;
}

QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

int longestRun(QStringView text, QChar c)
{
    int longest = 0;
    int run = 0;
    for (QChar x : text) {
        run = x == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Turns the emphasis marks of one line into delimiters or inline HTML.
QString resolveMarks(QStringView line)
{
    struct Open {
        qsizetype position;
        bool flanking;
    };
    QVarLengthArray<Open, 8> opens;
    QString out;
    out.reserve(line.size() + 16);
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (!isMark(c)) {
            out.append(c);
            continue;
        }
        const QChar before = out.isEmpty() ? QChar(u' ') : out.back();
        const QChar after = i + 1 < n ? line[i + 1] : QChar(u' ');
        const bool opening = (c.unicode() - StrongOpen) % 2 == 0;
        if (opening) {
            // Left-flanking; a delimiter right after another would merge with it.
            const bool flanking = !isMdSpace(after) && !isAmbiguous(after) && !isAmbiguous(before) && before != u'*'
                && before != u'~' && (!isMdPunct(after) || isMdSpace(before) || isMdPunct(before));
            opens.append({out.size(), flanking});
            continue;
        }
        const Open open = opens.back();
        opens.removeLast();
        const bool flanking = !isMdSpace(before) && !isAmbiguous(before) && !isAmbiguous(after) && !isMark(after)
            && after != u'*' && after != u'~' && (!isMdPunct(before) || isMdSpace(after) || isMdPunct(after));
        QLatin1StringView delimiter, openTag, closeTag;
        switch (c.unicode()) {
        case StrongClose:
            delimiter = QLatin1StringView("**");
            openTag = QLatin1StringView("<strong>");
            closeTag = QLatin1StringView("</strong>");
            break;
        case EmClose:
            delimiter = QLatin1StringView("*");
            openTag = QLatin1StringView("<em>");
            closeTag = QLatin1StringView("</em>");
            break;
        default:
            delimiter = QLatin1StringView("~~");
            openTag = QLatin1StringView("<s>");
            closeTag = QLatin1StringView("</s>");
            break;
        }
        if (open.flanking && flanking) {
            out.insert(open.position, delimiter);
            out.append(delimiter);
        } else {
            out.insert(open.position, openTag);
            out.append(closeTag);
        }
    }
    return out;
}

// A paragraph line must not start a block of its own ("- ", "+ ", "1. ", setext "===").
QString escapeLineStart(QString line)
{
    if (line.isEmpty())
        return line;
    const QChar first = line.front();
    if (first == u'-' || first == u'+' || first == u'=') {
        line.prepend(u'\\');
        return line;
    }
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
        ++digits;
    if (digits > 0 && digits < line.size() && (line[digits] == u'.' || line[digits] == u')'))
        line.insert(digits, u'\\');
    return line;
}

QString escapeUrl(QStringView url)
{
    QString out;
    out.reserve(url.size());
    for (QChar c : url) {
        switch (c.unicode()) {
        case u' ':
            out.append(QLatin1StringView("%20"));
            break;
        case u'(':
            out.append(QLatin1StringView("%28"));
            break;
        case u')':
            out.append(QLatin1StringView("%29"));
            break;
        case u'<':
            out.append(QLatin1StringView("%3C"));
            break;
        case u'>':
            out.append(QLatin1StringView("%3E"));
            break;
        case u'\\':
            out.append(QLatin1StringView("%5C"));
            break;
        case u'\n':
        case u'\r':
        case u'\t':
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

class MarkdownWriter
{
public:
    explicit MarkdownWriter(const HtmlTree &tree)
        : m_tree(tree)
    { }

    QString write()
    {
        blocks(m_tree.root());
        flushInline();
        while (m_out.endsWith(u'\n'))
            m_out.chop(1);
        return m_out;
    }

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

    // ---- blocks

    void blocks(int parent)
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

    void block(int index)
    {
        const HtmlTree::Node &n = node(index);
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

    void emitGap()
    {
        if (m_gap == Gap::Blank && !m_out.isEmpty()) {
            // A blank line keeps the block quote marks of its container.
            const QString &prefix = m_markerPending ? m_firstPrefix : m_prefix;
            m_out.append(prefix.left(prefix.lastIndexOf(u'>') + 1));
            m_out.append(u'\n');
        }
    }

    void beginBlock()
    {
        emitGap();
        m_gap = Gap::Blank;
    }

    void writeLine(QStringView line)
    {
        m_out.append(m_markerPending ? m_firstPrefix : m_prefix);
        m_markerPending = false;
        m_out.append(line);
        while (m_out.endsWith(u' '))
            m_out.chop(1);
        m_out.append(u'\n');
    }

    void flushInline()
    {
        if (m_inline.isEmpty())
            return;
        QString run;
        run.swap(m_inline);
        m_droppedSpace = false;
        QList<QString> paragraph;
        const auto writeParagraph = [&] {
            if (paragraph.isEmpty())
                return;
            beginBlock();
            for (qsizetype k = 0; k < paragraph.size(); ++k) {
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
            paragraph.append(escapeLineStart(resolveMarks(line)));
        }
        writeParagraph();
    }

    void heading(int index)
    {
        QString inner = renderInline(index);
        inner.replace(u'\n', u' ');
        const QStringView text = trimSpaces(inner);
        if (text.isEmpty())
            return;
        beginBlock();
        writeLine(QString(node(index).level, u'#') + u' ' + resolveMarks(text));
    }

    void list(int index)
    {
        const bool ordered = node(index).tag == Tag::Ol;
        int number = 1;
        if (ordered) {
            bool ok = false;
            const int start = node(index).attribute(QLatin1StringView("start")).trimmed().toInt(&ok);
            if (ok && start >= 0 && start < 1000000000)
                number = start;
        }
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
            if (n.tag == Tag::Ul || n.tag == Tag::Ol) {
                // A list placed directly in a list belongs to the item before it.
                const QString saved = m_prefix;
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

    // One list item; `self` renders the node itself as the item (something other than <li>
    // placed in a list), else its children.
    void item(int index, const QString &marker, bool self)
    {
        flushInline();
        const QString savedPrefix = m_prefix;
        const QString savedFirst = m_firstPrefix;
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
        m_prefix = savedPrefix;
        m_firstPrefix = savedFirst;
    }

    void quote(int index)
    {
        flushInline();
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
        if (m_markerPending)
            m_firstPrefix = savedFirst;
        m_gap = Gap::Blank;
    }

    void codeBlock(int index)
    {
        QString text;
        plainText(index, text, true);
        text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        text.replace(u'\r', u'\n');
        if (text.startsWith(u'\n'))
            text.remove(0, 1); // browsers drop the line break right after <pre>
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.isEmpty())
            return;
        const QString fence(std::max(3, longestRun(text, u'`') + 1), u'`');
        beginBlock();
        writeLine(fence);
        for (QStringView line : QStringView(text).split(u'\n'))
            writeLine(line);
        writeLine(fence);
    }

    void table(int index)
    {
        flushInline();
        QList<int> rowNodes;
        QList<int> others; // captions and anything misplaced: shown before the table
        const auto collect = [&](auto &self, int container) -> void {
            bool cellsHere = false;
            for (int c = node(container).firstChild; c >= 0; c = node(c).next) {
                const HtmlTree::Node &n = node(c);
                if (n.tag == Tag::Tr)
                    rowNodes.append(c);
                else if (n.tag == Tag::Section)
                    self(self, c);
                else if (n.tag == Tag::Cell)
                    cellsHere = true;
                else if (!(n.tag == Tag::Text && isBlankText(n.name)))
                    others.append(c);
            }
            if (cellsHere)
                rowNodes.append(container);
        };
        collect(collect, index);

        for (int other : others) {
            if (HtmlTree::isBlock(node(other).tag)) {
                flushInline();
                block(other);
            } else {
                inlineNode(other);
            }
        }
        flushInline();

        QList<QStringList> rows;
        QList<int> cellNodes;
        qsizetype columns = 0;
        for (int row : rowNodes) {
            QStringList cells;
            for (int c = node(row).firstChild; c >= 0; c = node(c).next) {
                if (node(c).tag != Tag::Cell)
                    continue;
                cellNodes.append(c);
                cells.append(cellText(c));
                const int span = node(c).attribute(QLatin1StringView("colspan")).trimmed().toInt();
                for (int extra = 1; extra < std::min(span, 64); ++extra)
                    cells.append(QString());
            }
            if (cells.isEmpty())
                continue;
            columns = std::max(columns, cells.size());
            rows.append(cells);
        }
        if (rows.isEmpty())
            return;
        if (rows.size() == 1 && cellNodes.size() == 1 && columns == 1) {
            // A one-cell table only lays out its content.
            blocks(cellNodes.constFirst());
            flushInline();
            return;
        }
        beginBlock();
        const auto writeRow = [&](QStringList cells) {
            while (cells.size() < columns)
                cells.append(QString());
            writeLine(QLatin1StringView("| ") + cells.join(QLatin1StringView(" | ")) + QLatin1StringView(" |"));
        };
        writeRow(rows.constFirst());
        QString delimiter(u'|');
        for (qsizetype c = 0; c < columns; ++c)
            delimiter += QLatin1StringView(" --- |");
        writeLine(delimiter);
        for (qsizetype r = 1; r < rows.size(); ++r)
            writeRow(rows[r]);
    }

    // A cell's content on one line: its line breaks and blocks become <br>.
    QString cellText(int cell)
    {
        ++m_cell;
        const QString inner = renderInline(cell);
        --m_cell;
        QStringList lines;
        for (QStringView line : QStringView(inner).split(u'\n')) {
            line = trimSpaces(line);
            if (!line.isEmpty())
                lines.append(resolveMarks(line));
        }
        return lines.join(QLatin1StringView("<br>"));
    }

    // ---- inline content

    QString renderInline(int parent)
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

    void inlineChildren(int parent)
    {
        for (int c = node(parent).firstChild; c >= 0; c = node(c).next)
            inlineNode(c);
    }

    void inlineNode(int index)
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
                const bool checked = std::any_of(
                    n.attributes.cbegin(), n.attributes.cend(), [](const auto &a) { return a.first == u"checked"; });
                m_inline = checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
            }
            break;
        case Tag::Inline:
        case Tag::Root:
            inlineChildren(index);
            break;
        case Tag::Cell:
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

    void text(QStringView text)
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
                m_inline.append(u'\\');
                m_inline.append(c);
                break;
            default:
                m_inline.append(isMark(c) ? QChar(QChar::ReplacementCharacter) : c);
            }
        }
    }

    void space()
    {
        if (m_inline.isEmpty()) {
            m_droppedSpace = true;
            return;
        }
        const QChar last = m_inline.back();
        if (last != u' ' && last != u'\n')
            m_inline.append(u' ');
    }

    void newline()
    {
        while (m_inline.endsWith(u' '))
            m_inline.chop(1);
        m_inline.append(u'\n');
    }

    // Renders an element's content on its own; reports whether it began with white space.
    QString renderApart(int index, bool &leadingSpace)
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

    void wrap(int index, char16_t open, char16_t close, int &depth)
    {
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
            if (!part.isEmpty()) {
                m_inline.append(QChar(open));
                m_inline.append(part);
                m_inline.append(QChar(close));
            }
            if (trailing)
                space();
        }
    }

    void link(int index)
    {
        const QString href = node(index).attribute(QLatin1StringView("href")).trimmed();
        if (m_link > 0 || href.isEmpty() || href.startsWith(u'#')
            || href.startsWith(QLatin1StringView("javascript:"), Qt::CaseInsensitive)) {
            inlineChildren(index);
            return;
        }
        bool leadingSpace = false;
        ++m_link;
        QString inner = renderApart(index, leadingSpace);
        --m_link;
        inner.replace(u'\n', u' ');
        const bool trailing = inner.endsWith(u' ');
        const QStringView label = trimSpaces(inner);
        if (leadingSpace)
            space();
        if (!label.isEmpty()) {
            m_inline.append(u'[');
            m_inline.append(label);
            m_inline.append(QLatin1StringView("]("));
            m_inline.append(escapeUrl(href));
            m_inline.append(u')');
        }
        if (trailing)
            space();
    }

    void codeSpan(int index)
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
                code.append(isMark(c) ? QChar(QChar::ReplacementCharacter) : c);
            }
        }
        while (code.endsWith(u' '))
            code.chop(1);
        if (leading)
            space();
        if (!code.isEmpty()) {
            if (m_cell > 0)
                code.replace(u'|', QLatin1StringView("\\|"));
            const QString fence(longestRun(code, u'`') + 1, u'`');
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

    // The text below an element; line breaks (and block ends, with keepLines) become '\n'.
    void plainText(int index, QString &out, bool keepLines) const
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
};

} // namespace

QString htmlToMarkdown(QStringView html)
{
    const HtmlTree tree = HtmlTree::parse(html);
    return MarkdownWriter(tree).write();
}
