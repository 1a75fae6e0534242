/*
 * Turns a selection over a list of rich-text pieces into plain text and HTML for the clipboard.
 * plainText() and html() walk the pieces from start to end, and covered() tells how much of each
 * is taken. A wholly covered piece is handled as markup; a partly covered one is loaded into a
 * QTextDocument so that the selection's positions can be applied. For plain text both ways feed
 * one PlainTextWriter, whose pending separators carry over from piece to piece.
 */
#include "doccopier.h"

#include "htmlentities.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace {

using Point = DocSelection::Point;

// Plain text as a reader pastes it: blocks on lines of their own, a table's cells separated
// by tabs and its rows by line breaks (a line break or paragraph inside a cell is a space,
// so that each row stays one line). Separators are held until text follows them, so none
// leads or trails.
class PlainTextWriter
{
public:
    void text(QStringView text)
    {
        // Spaces at the start of a line or cell are dropped, also while a separator is still
        // pending.
        if (atLineStart()) {
            while (!text.isEmpty() && text.front() == u' ')
                text = text.mid(1);
        }
        if (text.isEmpty())
            return;
        // Separators pending before the very first text are discarded, not written.
        if (!m_out.isEmpty())
            m_out += m_pending;
        m_pending.clear();
        m_out += text;
        m_cellHasText = m_inCell;
    }
    void lineBreak()
    {
        // Outside a cell breaks add up, so two in a row leave one blank line.
        trimEnd();
        if (m_inCell)
            spaceInCell();
        else
            m_pending += u'\n';
    }
    void endBlock()
    {
        trimEnd();
        // Unlike lineBreak(), this adds nothing to a pending line break: the end of one paragraph
        // and the start of the next together give a single line feed.
        if (m_inCell)
            spaceInCell();
        else if (!m_pending.contains(u'\n'))
            m_pending = QStringLiteral("\n");
    }
    void startRow()
    {
        trimEnd();
        m_inCell = false;
        m_cellsInRow = 0;
        // Overwrites what is pending, so the tabs of empty cells at the end of the previous row
        // are dropped.
        m_pending = QStringLiteral("\n");
    }
    void startCell()
    {
        trimEnd();
        if (m_cellsInRow++ > 0) {
            // Drops the space held from a break inside the previous cell, then adds a tab. Tabs
            // gather over empty cells: "a", an empty cell and "c" give a, two tabs, c.
            m_pending.remove(u' ');
            m_pending += u'\t';
        }
        m_inCell = true;
        m_cellHasText = false;
    }
    void endCell() { m_inCell = false; }
    void endTable()
    {
        m_inCell = false;
        endBlock();
    }

    QString take() { return std::move(m_out); }

private:
    bool atLineStart() const { return m_out.isEmpty() || !m_pending.isEmpty() || m_out.back() == u'\n' || m_out.back() == u'\t'; }
    void spaceInCell()
    {
        // Needs text before it in the cell, and several breaks in a row still give one space.
        if (m_cellHasText && m_pending.isEmpty())
            m_pending = QStringLiteral(" ");
    }
    void trimEnd()
    {
        // With a separator pending, the text before it has been trimmed already.
        while (m_pending.isEmpty() && !m_out.isEmpty() && m_out.back() == u' ')
            m_out.chop(1);
    }

    QString m_out;
    QString m_pending;
    bool m_inCell = false;
    bool m_cellHasText = false;
    int m_cellsInRow = 0;
};

// Digits count, so that h1 to h6 are read as whole names.
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isBlockName(QStringView name)
{
    // Table tags and br are not listed, as writeRichText() handles them in branches of their own.
    static const QLatin1StringView kBlocks[] {QLatin1StringView("p"), QLatin1StringView("h1"), QLatin1StringView("h2"),
        QLatin1StringView("h3"), QLatin1StringView("h4"), QLatin1StringView("h5"), QLatin1StringView("h6"),
        QLatin1StringView("li"), QLatin1StringView("ul"), QLatin1StringView("ol"), QLatin1StringView("blockquote"),
        QLatin1StringView("pre"), QLatin1StringView("div"), QLatin1StringView("hr"), QLatin1StringView("dl"),
        QLatin1StringView("dt"), QLatin1StringView("dd")};
    for (QLatin1StringView block : kBlocks) {
        if (name.compare(block, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString attribute(QStringView tag, QLatin1StringView name)
{
    const QString key = name + QLatin1StringView("=\"");
    const qsizetype at = tag.indexOf(key, 0, Qt::CaseInsensitive);
    // An absent attribute gives an empty text, so an image without an alt text writes nothing.
    if (at < 0)
        return {};
    const qsizetype valueStart = at + key.size();
    const qsizetype valueEnd = tag.indexOf(u'"', valueStart);
    // Without a closing quote the value runs to the end of the tag.
    return decodeHtmlText(tag.mid(valueStart, valueEnd < 0 ? -1 : valueEnd - valueStart));
}

// Rich text as the renderer writes it (tags and character references, white space that
// collapses except in <pre>) into the writer.
void writeRichText(PlainTextWriter &out, QStringView html)
{
    // A depth, not a flag, so that nested pre elements keep their white space until the outermost
    // one closes.
    int pre = 0;
    QString collapsed;
    const auto writeText = [&](QStringView text) {
        if (text.isEmpty())
            return;
        QString decoded = text.contains(u'&') ? decodeHtmlText(text) : text.toString();
        // Done before white space is collapsed, so outside pre a no-break space merges with its
        // neighbours.
        decoded.replace(QChar::Nbsp, u' ');
        if (pre > 0) {
            const QList<QStringView> lines = QStringView(decoded).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    out.lineBreak();
                out.text(lines.at(i));
            }
            return;
        }
        collapsed.clear();
        // A run of white space is remembered and written as one space before the next character:
        // "a", a line feed, two spaces and "b" become "a b".
        bool space = false;
        for (QChar c : std::as_const(decoded)) {
            if (c == u' ' || c == u'\n' || c == u'\t' || c == u'\r') {
                space = true;
                continue;
            }
            if (space)
                collapsed += u' ';
            space = false;
            collapsed += c;
        }
        // A closing space is kept because the text may go on after an inline tag; the writer trims
        // it if a separator follows instead.
        if (space)
            collapsed += u' ';
        out.text(collapsed);
    };

    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(u'<', i);
        writeText(html.mid(i, (open < 0 ? html.size() : open) - i));
        if (open < 0)
            break;
        const qsizetype close = html.indexOf(u'>', open + 1);
        // A tag that is never closed ends the conversion, and the rest is left out.
        if (close < 0)
            break;
        const QStringView tag = html.mid(open, close + 1 - open);
        i = close + 1;
        const bool closing = tag.size() > 1 && tag.at(1) == u'/';
        // The name starts after the bracket and any slash and stops at the first other character:
        // "</td>" gives td, and "<br/>" gives br. Tags matched by no branch below, such as b or
        // span, are passed over, so the text on both sides joins up.
        qsizetype nameEnd = closing ? 2 : 1;
        while (nameEnd < tag.size() && isNameChar(tag.at(nameEnd)))
            ++nameEnd;
        const QStringView name = tag.mid(closing ? 2 : 1, nameEnd - (closing ? 2 : 1));
        if (name.compare(QLatin1StringView("br"), Qt::CaseInsensitive) == 0) {
            out.lineBreak();
        } else if (name.compare(QLatin1StringView("img"), Qt::CaseInsensitive) == 0) {
            out.text(attribute(tag, QLatin1StringView("alt")));
        } else if (name.compare(QLatin1StringView("tr"), Qt::CaseInsensitive) == 0) {
            // A closing tr needs no action: the next row or the table's end sets the line break.
            if (!closing)
                out.startRow();
        } else if (name.compare(QLatin1StringView("td"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1StringView("th"), Qt::CaseInsensitive) == 0) {
            if (closing)
                out.endCell();
            else
                out.startCell();
        } else if (name.compare(QLatin1StringView("table"), Qt::CaseInsensitive) == 0) {
            // Called for the opening tag as well, which puts the table on a line of its own.
            out.endTable();
        } else if (isBlockName(name)) {
            // The floor of 0 keeps a stray closing tag from cancelling a later opening one.
            if (name.compare(QLatin1StringView("pre"), Qt::CaseInsensitive) == 0)
                pre = std::max(0, pre + (closing ? -1 : 1));
            out.endBlock();
        }
    }
}

// The characters of a text document from `from` to `to` into the writer, by its blocks and
// tables.
void writeDocument(PlainTextWriter &out, const QTextDocument &document, int from, int to)
{
    // The table, row and column of the previous block; comparing them with the current block's
    // tells whether a row, a cell or just a paragraph ended in between.
    const QTextTable *table = nullptr;
    int row = -1;
    int column = -1;
    bool first = true;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        QTextCursor at(block);
        const QTextTable *blockTable = at.currentTable();
        const QTextTableCell cell = blockTable ? blockTable->cellAt(block.position()) : QTextTableCell();
        // Another table or another row starts a new row. Moving straight from one table to the
        // next takes this path too, and startRow() supplies the line break.
        if (blockTable != table || (blockTable && cell.row() != row)) {
            if (table && !blockTable)
                out.endTable();
            else if (!first && !blockTable)
                out.endBlock();
            if (blockTable) {
                out.startRow();
                out.startCell();
            }
        } else if (blockTable && cell.column() != column) {
            // Same row but another column: the next cell. Blocks that share a cell fall to the
            // branch below, where endBlock() gives a space.
            out.endCell();
            out.startCell();
        } else if (!first) {
            out.endBlock();
        }
        table = blockTable;
        row = cell.isValid() ? cell.row() : -1;
        column = cell.isValid() ? cell.column() : -1;
        first = false;

        const int start = std::max(from, block.position()) - block.position();
        // A block's length counts its closing separator, hence the -1. A block at 10 with length
        // 6, cut by from 12 and to 40, has start 2 and end 5: its last three characters.
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        const QString text = block.text().mid(start, std::max(0, end - start));
        qsizetype lineStart = 0;
        // Runs one past the end so that the last line, which has no separator after it, is written
        // too.
        for (qsizetype k = 0; k <= text.size(); ++k) {
            if (k < text.size() && text.at(k) != QChar::LineSeparator)
                continue;
            QString line = text.mid(lineStart, k - lineStart);
            // An inline image stands in the text as one replacement character, which would paste
            // as a stray symbol.
            line.replace(QChar::Nbsp, u' ').remove(QChar::ObjectReplacementCharacter);
            out.text(line);
            if (k < text.size())
                out.lineBreak();
            lineStart = k + 1;
        }
    }
}

// The body of the HTML Qt writes for part of a text document.
QString fragmentHtml(const QTextDocument &document, int from, int to)
{
    // QTextCursor wants a non-const document; here it only selects and changes nothing.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString html = QTextDocumentFragment(cursor).toHtml();
    const qsizetype bodyTag = html.indexOf(QLatin1StringView("<body"));
    // Without a body tag everything from the beginning is kept.
    const qsizetype bodyStart = bodyTag < 0 ? 0 : html.indexOf(u'>', bodyTag) + 1;
    const qsizetype bodyEnd = html.lastIndexOf(QLatin1StringView("</body>"));
    html = html.mid(bodyStart, (bodyEnd < 0 ? html.size() : bodyEnd) - bodyStart);
    // html() joins several fragments in one body, so the markers around each single one must go.
    html.remove(QLatin1StringView("<!--StartFragment-->")).remove(QLatin1StringView("<!--EndFragment-->"));
    return html;
}

// What of piece `index` the selection from start to end covers: [from, to), to being
// kPieceEnd where it runs to the piece's end.
struct Covered {
    int from = 0;
    int to = DocSelection::kPieceEnd;
    bool whole() const { return from == 0 && to == DocSelection::kPieceEnd; }
};
// With start at piece 2, position 5, and end at piece 4, position 3, piece 2 gives 5 to kPieceEnd,
// piece 3 is whole and piece 4 gives 0 to 3. When start and end share a piece, both limits apply
// to it.
Covered covered(int index, Point start, Point end)
{
    Covered part;
    if (index == start.piece)
        part.from = start.position;
    if (index == end.piece)
        part.to = end.position;
    return part;
}

struct PartDocument {
    QTextDocument document;
    int from = 0;
    int to = 0;
    PartDocument(const QString &html, Covered part)
    {
        document.setHtml(html);
        // characterCount() includes the final block's separator, which is no text; positions
        // beyond the text are brought back to its end.
        const int length = document.characterCount() - 1;
        from = std::min(part.from, length);
        to = std::min(part.to, length);
    }
};

} // namespace

void DocCopier::setSelection(DocSelection *selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

QString DocCopier::plainText(const QList<RichTextPiece> &pieces, Point start, Point end)
{
    PlainTextWriter out;
    // An end past the list is cut to the last piece; an empty list gives -1 and the loop does not
    // run.
    const int last = std::min(end.piece, int(pieces.size()) - 1);
    for (int index = std::max(0, start.piece); index <= last; ++index) {
        const RichTextPiece &piece = pieces.at(index);
        // A piece that joins on the same line continues the text before it, so no separator goes
        // between them.
        if (index > start.piece && piece.joins != RichTextPiece::Joins::SameLine)
            out.endBlock();
        const Covered part = covered(index, start, end);
        // Whole pieces are read straight from their markup, which saves building a document for
        // each.
        if (part.whole()) {
            // Without the markup that only cuts a block in two.
            writeRichText(out, QStringView(piece.html).mid(piece.head).chopped(piece.tail));
        } else {
            const PartDocument document(piece.html, part);
            writeDocument(out, document.document, document.from, document.to);
        }
    }
    return out.take();
}

QString DocCopier::html(const QList<RichTextPiece> &pieces, Point start, Point end)
{
    QString body;
    const int last = std::min(end.piece, int(pieces.size()) - 1);
    bool previousWhole = false;
    for (int index = std::max(0, start.piece); index <= last; ++index) {
        const RichTextPiece &piece = pieces.at(index);
        const Covered part = covered(index, start, end);
        if (part.whole()) {
            // Whole pieces of one block cut in two join up again.
            QStringView html = piece.html;
            // The head is dropped only if the piece before was whole and so left off its tail;
            // next to a partly covered piece both stay, which keeps the tags paired.
            if (previousWhole)
                html = html.mid(piece.head);
            const bool nextWhole = index < last && covered(index + 1, start, end).whole();
            if (nextWhole)
                html.chop(piece.tail);
            body += html;
        } else {
            const PartDocument document(piece.html, part);
            // An empty range, such as a selection ending at position 0 of a piece, adds no markup.
            if (document.from < document.to)
                body += fragmentHtml(document.document, document.from, document.to);
        }
        previousWhole = part.whole();
    }
    // The charset is named so that programs reading the HTML decode non-Latin text correctly.
    return QLatin1StringView("<html><head><meta charset=\"utf-8\"></head><body>") + body
        + QLatin1StringView("</body></html>");
}

// Offers both forms, and the program pasted into picks one. The caller owns the returned object;
// copy() passes it on to the clipboard, which takes ownership.
QMimeData *DocCopier::mimeData(const QList<RichTextPiece> &pieces, Point start, Point end)
{
    auto *data = new QMimeData;
    data->setText(plainText(pieces, start, end));
    data->setHtml(html(pieces, start, end));
    return data;
}

void DocCopier::copy() const
{
    // Without a selection the clipboard keeps what it has.
    if (!m_selection || !m_selection->hasSelection() || !m_selection->pieces())
        return;
    QGuiApplication::clipboard()->setMimeData(
        mimeData(m_selection->pieces()->pieces(), m_selection->start(), m_selection->end()));
}

QString DocCopier::shortText(int maxLength) const
{
    if (!m_selection || !m_selection->hasSelection() || !m_selection->pieces())
        return {};
    const Point start = m_selection->start();
    const Point end = m_selection->end();
    // Checked before any conversion, so at most two neighbouring pieces are turned into text:
    // pieces 3 and 4 pass, 3 and 5 do not.
    if (end.piece - start.piece > 1) // far longer than a line
        return {};
    const QString text = plainText(m_selection->pieces()->pieces(), start, end);
    // Text that is too long or spans lines or table cells gives an empty result, not a shortened
    // one.
    if (text.size() > maxLength || text.contains(u'\n') || text.contains(u'\t'))
        return {};
    return text;
}
