#include "richtextpieces.h"

#include "listnumbers.h"
#include "richtexttags.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMutex>
#include <QTextDocument>

#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using RichTextTags::named;
using RichTextTags::nextTag;
using RichTextTags::Tag;

// The elements that make a top-level block in the renderer's output, each with the smallest
// block of its kind. Inline markup (emphasis, links, <br>) and the parts of lists and tables
// never stand at the top level.
struct BlockKind {
    QLatin1StringView name;
    QLatin1StringView sample;
};
constexpr std::array kBlocks = {
    BlockKind {QLatin1StringView("p"), QLatin1StringView("<p>x</p>")},
    BlockKind {QLatin1StringView("h1"), QLatin1StringView("<h1>x</h1>")},
    BlockKind {QLatin1StringView("h2"), QLatin1StringView("<h2>x</h2>")},
    BlockKind {QLatin1StringView("h3"), QLatin1StringView("<h3>x</h3>")},
    BlockKind {QLatin1StringView("h4"), QLatin1StringView("<h4>x</h4>")},
    BlockKind {QLatin1StringView("h5"), QLatin1StringView("<h5>x</h5>")},
    BlockKind {QLatin1StringView("h6"), QLatin1StringView("<h6>x</h6>")},
    BlockKind {QLatin1StringView("ul"), QLatin1StringView("<ul><li>x</li></ul>")},
    BlockKind {QLatin1StringView("ol"), QLatin1StringView("<ol><li>x</li></ol>")},
    BlockKind {QLatin1StringView("table"), QLatin1StringView("<table><tr><td>x</td></tr></table>")},
    BlockKind {QLatin1StringView("blockquote"), QLatin1StringView("<blockquote><p>x</p></blockquote>")},
    BlockKind {QLatin1StringView("pre"), QLatin1StringView("<pre><code>x</code></pre>")},
    BlockKind {QLatin1StringView("div"), QLatin1StringView("<div>x</div>")},
    BlockKind {QLatin1StringView("hr"), QLatin1StringView("<hr />")},
};
constexpr int kNone = -1;
constexpr int kRule = int(kBlocks.size()) - 1; // <hr>: a block without a closing tag

int blockKind(QStringView name)
{
    for (int kind = 0; kind < int(kBlocks.size()); ++kind) {
        if (name.compare(kBlocks[kind].name, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return kNone;
}

qreal heightOf(const QString &html)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(400);
    return document.size().height();
}

// The space Qt's layout leaves between a block of kind `above` and one of kind `below`:
// measured once per pair on Qt itself, so that it matches whatever margins the rich text
// engine gives each kind.
qreal spaceBetween(int above, int below)
{
    static QMutex mutex;
    static std::array<std::array<qreal, kBlocks.size()>, kBlocks.size()> measured = [] {
        std::array<std::array<qreal, kBlocks.size()>, kBlocks.size()> none {};
        for (auto &row : none)
            row.fill(-1);
        return none;
    }();
    {
        const QMutexLocker lock(&mutex);
        if (measured[above][below] >= 0)
            return measured[above][below];
    }
    const QString first = kBlocks[above].sample;
    const QString second = kBlocks[below].sample;
    const qreal space = std::max(0.0, heightOf(first + u'\n' + second) - heightOf(first) - heightOf(second));
    const QMutexLocker lock(&mutex);
    measured[above][below] = space;
    return space;
}


// How far the parts of a table opened with `opening` overlap so that the border between them
// is drawn as the one between two rows of the whole table (Qt draws a table's outer border
// and its cells' own): measured on Qt.
qreal tablePartsOverlap(QStringView opening)
{
    const QString row = QStringLiteral("<tr><td>x</td></tr>");
    const QString table = opening.toString();
    const qreal one = heightOf(table + row + QLatin1StringView("</table>"));
    const qreal two = heightOf(table + row + row + QLatin1StringView("</table>"));
    return std::max(0.0, 2 * one - two);
}

// A part of a long block that goes in a piece of its own: [start, end) of the rich text, with
// the markup that reopens the block before it and closes it after it.
struct BlockPart {
    qsizetype start = 0;
    qsizetype end = 0;
    QString head;
    QString tail;
};

// The widths of the text of a table's cells, on the viewer's font, read a character at a time
// (a table of 12,000 rows has 36,000 cells): what each column needs at the least (its longest
// unbreakable run of letters and digits; Chinese breaks anywhere) and at the most (its
// longest line).
class TextWidths
{
public:
    TextWidths()
    {
        QFont font;
        font.setPixelSize(15);
        m_metrics.emplace(font);
    }
    // {least, most}
    std::pair<qreal, qreal> of(QStringView cell)
    {
        qreal least = 0;
        qreal most = 0;
        qreal line = 0;
        qreal word = 0;
        qsizetype i = 0;
        while (i < cell.size()) {
            const QChar c = cell.at(i);
            if (c == u'<') { // markup: <br> breaks the line, the rest is not text
                const qsizetype close = cell.indexOf(u'>', i);
                const QStringView tag = cell.mid(i, close < 0 ? -1 : close + 1 - i);
                if (tag.startsWith(QLatin1StringView("<br"), Qt::CaseInsensitive)) {
                    most = std::max(most, line);
                    least = std::max(least, word);
                    line = word = 0;
                }
                i = close < 0 ? cell.size() : close + 1;
                continue;
            }
            const qreal width = advance(c);
            line += width;
            if (c.isLetterOrNumber() && c.unicode() < 0x2E80) {
                word += width;
            } else {
                least = std::max(least, std::max(word, c.isSpace() ? 0 : width));
                word = 0;
            }
            ++i;
        }
        return {std::max(least, word), std::max(most, line)};
    }

private:
    qreal advance(QChar c)
    {
        qreal &known = m_advances[c.unicode()];
        if (known < 0)
            known = m_metrics->horizontalAdvance(c);
        return known;
    }

    std::optional<QFontMetricsF> m_metrics;
    std::vector<qreal> m_advances = std::vector<qreal>(0x10000, -1);
};

// A table's column widths, measured over all its rows, as every part of it is given them.
// Where the columns fit: shares of the table's width, as a browser lays out a table on a page
// of kReferenceWidth pixels (each column gets what it needs at the least and a share of the
// rest in proportion to what it needs at the most). Where even their least is wider: that
// least, in pixels, since Qt widens a column to what the cells of the part at hand need at the
// least, and parts with shorter cells would otherwise have narrower columns. (Zoomed in, a
// column's cells may need more than its pixels again.)
struct ColumnWidths {
    QList<qreal> values; // percentages, or pixels
    bool pixels = false;
};

ColumnWidths columnWidths(QStringView html, qsizetype start, qsizetype end)
{
    constexpr qreal kReferenceWidth = 1000;
    constexpr qreal kCellPadding = 13; // padding on both sides and a border
    // Above what Qt's own measure of a cell may come to, which rounds differently.
    constexpr qreal kPixelsToSpare = 2;
    QList<qreal> least;
    QList<qreal> most;
    TextWidths widths;
    int column = -1;
    qsizetype cellStart = -1;
    for (Tag tag = nextTag(html, start, end); tag.start >= 0; tag = nextTag(html, tag.end, end)) {
        if (named(tag, QLatin1StringView("tr"))) {
            column = -1;
        } else if (named(tag, QLatin1StringView("td")) || named(tag, QLatin1StringView("th"))) {
            if (!tag.closing) {
                ++column;
                cellStart = tag.end;
                continue;
            }
            if (cellStart < 0 || column < 0)
                continue;
            const auto [cellLeast, cellMost] = widths.of(html.mid(cellStart, tag.start - cellStart));
            if (least.size() <= column) {
                least.resize(column + 1, 0);
                most.resize(column + 1, 0);
            }
            least[column] = std::max(least[column], cellLeast + kCellPadding);
            most[column] = std::max(most[column], cellMost + kCellPadding);
            cellStart = -1;
        }
    }
    const qreal sumLeast = std::accumulate(least.cbegin(), least.cend(), 0.0);
    const qreal sumMost = std::accumulate(most.cbegin(), most.cend(), 0.0);
    if (sumLeast >= kReferenceWidth) {
        for (qreal &width : least)
            width = std::ceil(width + kPixelsToSpare);
        return {least, true};
    }
    QList<qreal> shares(least.size(), 0);
    for (qsizetype c = 0; c < least.size(); ++c) {
        qreal width;
        if (sumMost <= kReferenceWidth)
            width = most[c];
        else
            width = least[c] + (most[c] - least[c]) * (kReferenceWidth - sumLeast) / std::max(1.0, sumMost - sumLeast);
        shares[c] = width;
    }
    const qreal total = std::accumulate(shares.cbegin(), shares.cend(), 0.0);
    for (qreal &share : shares)
        share = total > 0 ? 100 * share / total : 0;
    return {shares, false};
}

// The first row from `from` with each cell given its column's width, so that every part of a
// table cut in parts has the same columns.
QString withColumnWidths(QStringView html, qsizetype from, qsizetype to, const ColumnWidths &widths)
{
    QString out;
    out.reserve(to - from + 16 * widths.values.size());
    qsizetype copied = from;
    int column = 0;
    bool inRow = false;
    for (Tag tag = nextTag(html, from, to); tag.start >= 0; tag = nextTag(html, tag.end, to)) {
        if (named(tag, QLatin1StringView("tr"))) {
            if (tag.closing && inRow)
                break;
            inRow = !tag.closing;
        } else if (inRow && !tag.closing && (named(tag, QLatin1StringView("td")) || named(tag, QLatin1StringView("th")))) {
            const qsizetype at = tag.start + 1 + tag.name.size();
            out += html.mid(copied, at - copied);
            const qreal width = widths.values.value(column++);
            out += widths.pixels ? QStringLiteral(" width=\"%1\"").arg(int(width))
                                 : QStringLiteral(" width=\"%1%\"").arg(width, 0, 'f', 2);
            copied = at;
        }
    }
    out += html.mid(copied, to - copied);
    return out;
}

// Where to cut a table of [start, end) in parts of about partLength: after a row of its body,
// never inside one. Each part after the first reopens the table and its body.
QList<BlockPart> tableParts(QStringView html, qsizetype start, qsizetype end, qsizetype partLength)
{
    QList<BlockPart> parts;
    const Tag opening = nextTag(html, start, end);
    const QString head = html.mid(opening.start, opening.end - opening.start).toString() + QLatin1StringView("\n<tbody>\n");
    const QString tail = QStringLiteral("</tbody>\n</table>");
    bool inBody = false;
    qsizetype partStart = start;
    for (Tag tag = nextTag(html, opening.end, end); tag.start >= 0; tag = nextTag(html, tag.end, end)) {
        if (named(tag, QLatin1StringView("tbody"))) {
            inBody = !tag.closing;
        } else if (inBody && tag.closing && named(tag, QLatin1StringView("tr"))) {
            qsizetype after = tag.end;
            if (after < end && html.at(after) == u'\n')
                ++after;
            // Never a last part without rows.
            if (after - partStart >= partLength && html.indexOf(QLatin1StringView("<tr"), after) < end
                && html.indexOf(QLatin1StringView("<tr"), after) >= 0) {
                parts.append({partStart, after, parts.isEmpty() ? QString() : head, tail});
                partStart = after;
            }
        }
    }
    if (parts.isEmpty())
        return {};
    parts.append({partStart, end, head, QString()});
    return parts;
}

// Where to cut a list or a quote in parts of about partLength: between its items or blocks.
QList<BlockPart> containerParts(QStringView html, qsizetype start, qsizetype end, qsizetype partLength)
{
    QList<BlockPart> parts;
    const Tag opening = nextTag(html, start, end);
    const QString closing = QLatin1StringView("</") + opening.name.toString() + u'>';
    const QString head = html.mid(opening.start, opening.end - opening.start).toString() + u'\n';
    int depth = 0;
    qsizetype partStart = start;
    QString nextHead; // of the part being gathered
    for (Tag tag = nextTag(html, opening.end, end); tag.start >= 0; tag = nextTag(html, tag.end, end)) {
        const bool child = named(tag, QLatin1StringView("li")) || blockKind(tag.name) != kNone;
        if (!child || blockKind(tag.name) == kRule)
            continue;
        if (!tag.closing) {
            ++depth;
            continue;
        }
        if (--depth < 0)
            break; // the container's own end
        if (depth > 0)
            continue;
        qsizetype after = tag.end;
        if (after < end && html.at(after) == u'\n')
            ++after;
        if (after - partStart >= partLength && end - after > closing.size() + 1) {
            parts.append({partStart, after, nextHead, closing});
            partStart = after;
            nextHead = head;
        }
    }
    if (parts.isEmpty())
        return {};
    parts.append({partStart, end, nextHead, QString()});
    return parts;
}

// Where to cut a paragraph in parts of about partLength: between two characters of its text
// (never inside markup, a character reference or a surrogate pair). The emphasis and links
// open at a cut close before it and open again after it.
QList<BlockPart> paragraphParts(QStringView html, qsizetype start, qsizetype end, qsizetype partLength)
{
    QList<BlockPart> parts;
    const Tag opening = nextTag(html, start, end);
    const QString closing = QLatin1StringView("</") + opening.name.toString() + u'>';
    QList<Tag> open; // inline elements open here
    QString nextHead;
    qsizetype partStart = start;
    qsizetype i = opening.end;
    const auto isVoid = [](const Tag &tag) {
        return named(tag, QLatin1StringView("br")) || named(tag, QLatin1StringView("img"))
            || named(tag, QLatin1StringView("hr")) || named(tag, QLatin1StringView("input"));
    };
    while (i < end) {
        const QChar c = html.at(i);
        if (c == u'<') {
            const Tag tag = nextTag(html, i, end);
            if (tag.start < 0)
                break;
            if (tag.closing) {
                for (qsizetype k = open.size() - 1; k >= 0; --k) {
                    if (open.at(k).name.compare(tag.name, Qt::CaseInsensitive) == 0) {
                        open.remove(k, open.size() - k);
                        break;
                    }
                }
            } else if (!isVoid(tag) && !tag.name.isEmpty() && !html.mid(tag.start, tag.end - tag.start).endsWith(QLatin1StringView("/>"))) {
                open.append(tag);
            }
            i = tag.end;
            continue;
        }
        if (i - partStart >= partLength && !c.isLowSurrogate() && end - i > partLength / 4) {
            QString tail;
            QString reopen = html.mid(opening.start, opening.end - opening.start).toString();
            for (qsizetype k = open.size() - 1; k >= 0; --k)
                tail += QLatin1StringView("</") + open.at(k).name.toString() + u'>';
            for (const Tag &tag : std::as_const(open))
                reopen += html.mid(tag.start, tag.end - tag.start);
            parts.append({partStart, i, nextHead, tail + closing});
            partStart = i;
            nextHead = reopen;
        }
        if (c == u'&') { // a character reference is one character
            const qsizetype semicolon = html.indexOf(u';', i);
            i = semicolon > i && semicolon - i <= 12 && semicolon < end ? semicolon + 1 : i + 1;
        } else {
            ++i;
        }
    }
    if (parts.isEmpty())
        return {};
    parts.append({partStart, end, nextHead, QString()});
    return parts;
}

} // namespace

QList<RichTextPiece> splitRichText(QStringView html, qsizetype pieceLength)
{
    // A block longer than this is cut in parts of about partLength: tables between rows,
    // lists between items, quotes between blocks, paragraphs between characters.
    const qsizetype partLength = 2 * std::max<qsizetype>(pieceLength, 1024);
    const qsizetype longBlock = 2 * partLength;
    QList<RichTextPiece> pieces;
    qsizetype pieceStart = 0;
    int firstBlock = kNone; // of the piece being gathered
    int blocksInPiece = 0;
    int block = kNone; // the top-level block being read
    qsizetype blockStart = 0;
    int previousBlock = kNone; // the last block of the previous piece
    int lastBlock = kNone; // the last block that ended
    int depth = 0;
    const auto cut = [&](qsizetype end) {
        const qreal space = previousBlock == kNone || firstBlock == kNone ? 0 : spaceBetween(previousBlock, firstBlock);
        pieces.append({html.mid(pieceStart, end - pieceStart).toString(), space});
        pieceStart = end;
        previousBlock = lastBlock;
        firstBlock = kNone;
        blocksInPiece = 0;
    };
    // A long block, whose text is `source` (the block's own, or as it is to be shown), in
    // parts of it, each a piece; the piece gathered before it ends where it starts.
    const auto cutInParts = [&](QStringView source, const QList<BlockPart> &parts, RichTextPiece::Joins joins,
                                qsizetype blockEnd) {
        if (blocksInPiece > 1) {
            cut(blockStart);
            firstBlock = block;
        }
        const bool table = kBlocks[block].name == QLatin1StringView("table");
        const ColumnWidths widths = table ? columnWidths(source, 0, source.size()) : ColumnWidths();
        const Tag opening = nextTag(source, 0, source.size());
        const qreal overlap = table ? tablePartsOverlap(source.mid(opening.start, opening.end - opening.start)) : 0;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const BlockPart &part = parts.at(k);
            RichTextPiece piece;
            piece.html = part.head;
            // The first part takes what stood before the block in its piece (a line break).
            if (k == 0)
                piece.html += html.mid(pieceStart, blockStart - pieceStart);
            if (table)
                piece.html += withColumnWidths(source, part.start, part.end, widths);
            else
                piece.html += source.mid(part.start, part.end - part.start);
            piece.html += part.tail;
            piece.head = part.head.size();
            piece.tail = part.tail.size();
            if (k == 0) {
                piece.spaceAbove = previousBlock == kNone ? 0 : spaceBetween(previousBlock, block);
            } else {
                piece.joins = joins;
                piece.spaceAbove = -overlap;
            }
            pieces.append(std::move(piece));
        }
        pieceStart = blockEnd;
        lastBlock = block;
        previousBlock = block;
        firstBlock = kNone;
        blocksInPiece = 0;
    };
    // Ends a top-level block at `end`. The line break after it goes with the next piece: Qt
    // would add it to a piece's last block as a space.
    const auto blockEnds = [&](qsizetype end) {
        if (end - blockStart > longBlock) {
            const QLatin1StringView name = kBlocks[block].name;
            QStringView source = html.mid(blockStart, end - blockStart);
            QString numbered;
            QList<BlockPart> parts;
            RichTextPiece::Joins joins = RichTextPiece::Joins::SameBlock;
            if (name == QLatin1StringView("table")) {
                // A table's rows cost Qt far more to lay out than text of their length: smaller
                // parts keep each within a frame.
                parts = tableParts(source, 0, source.size(), partLength / 4);
            } else if (name == QLatin1StringView("ul") || name == QLatin1StringView("blockquote")) {
                parts = containerParts(source, 0, source.size(), partLength);
            } else if (name == QLatin1StringView("ol")) {
                // Qt would number each part from 1: the numbers go in the items' text.
                numbered = listWithNumbersInText(source);
                source = numbered;
                parts = containerParts(source, 0, source.size(), partLength);
            } else if (name == QLatin1StringView("p")) {
                parts = paragraphParts(source, 0, source.size(), partLength);
                joins = RichTextPiece::Joins::SameLine;
            }
            if (!parts.isEmpty())
                return cutInParts(source, parts, joins, end);
        }
        lastBlock = block;
        if (end - pieceStart >= pieceLength)
            cut(end);
    };
    const auto blockStarts = [&](int kind, qsizetype at) {
        block = kind;
        blockStart = at;
        ++blocksInPiece;
        if (firstBlock == kNone)
            firstBlock = kind;
    };

    qsizetype i = 0;
    while (i < html.size()) {
        const Tag tag = nextTag(html, i, html.size());
        if (tag.start < 0)
            break;
        i = tag.end;
        const int kind = blockKind(tag.name);
        if (kind == kNone)
            continue;
        if (kind == kRule) {
            if (depth == 0) {
                blockStarts(kind, tag.start);
                blockEnds(i);
            }
        } else if (!tag.closing) {
            if (depth++ == 0)
                blockStarts(kind, tag.start);
        } else if (depth > 0 && --depth == 0) {
            blockEnds(i);
        }
    }
    // What follows the last block (a line break) stays with it.
    if (pieceStart < html.size() && !pieces.isEmpty() && firstBlock == kNone)
        pieces.last().html += html.mid(pieceStart);
    else if (pieceStart < html.size())
        cut(html.size());
    return pieces;
}
