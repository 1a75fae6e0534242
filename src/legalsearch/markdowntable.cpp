#include "emphasismarks.h"
#include "markdownsyntax.h"
#include "markdownwriter.h"

#include <QList>
#include <QStringList>
#include <algorithm>

using namespace EmphasisMarks;
using namespace MarkdownSyntax;
using Tag = HtmlTree::Tag;

namespace {

// The widest span honoured; browsers read up to 1000, documents use a few.
constexpr int kMaxSpan = 64;

// Where to cut a table so that padding every row to its part's widest row at most doubles the
// cells written: a wide row over many narrow ones would otherwise multiply the output.
QList<qsizetype> partEnds(const QList<QStringList> &rows)
{
    QList<qsizetype> ends;
    qsizetype width = 0;
    qsizetype cells = 0;
    qsizetype start = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const qsizetype rowWidth = rows[r].size();
        const qsizetype wider = std::max(width, rowWidth);
        if (r > start && wider * (r - start + 1) > 2 * (cells + rowWidth)) {
            ends.append(r);
            start = r;
            width = rowWidth;
            cells = rowWidth;
            continue;
        }
        width = wider;
        cells += rowWidth;
    }
    ends.append(rows.size());
    return ends;
}

} // namespace

void MarkdownWriter::table(int index)
{
    flushInline();
    QList<int> rowNodes;
    // Captions and whatever stands in the table outside a cell, in document order: shown
    // before the table, as browsers do.
    QList<int> others;
    const auto isContent = [this](int c) { return !(node(c).tag == Tag::Text && isBlankText(node(c).name)); };
    const auto collect = [&](auto &self, int container) -> void {
        bool cellsHere = false;
        for (int c = node(container).firstChild; c >= 0; c = node(c).next) {
            const HtmlTree::Node &n = node(c);
            if (n.tag == Tag::Tr) {
                rowNodes.append(c);
                for (int part = n.firstChild; part >= 0; part = node(part).next) {
                    if (node(part).tag != Tag::Cell && isContent(part))
                        others.append(part);
                }
            } else if (n.tag == Tag::Section) {
                self(self, c);
            } else if (n.tag == Tag::Cell) {
                cellsHere = true;
            } else if (isContent(c)) {
                others.append(c);
            }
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

    const auto cellsOf = [this](int row) {
        QList<int> cells;
        for (int c = node(row).firstChild; c >= 0; c = node(c).next) {
            if (node(c).tag == Tag::Cell)
                cells.append(c);
        }
        return cells;
    };
    // Spans never widen the table beyond its widest row of cells, and add at most as many
    // empty cells as the table has cells.
    qsizetype columns = 0;
    qsizetype spanBudget = 0;
    for (int row : std::as_const(rowNodes)) {
        const qsizetype count = cellsOf(row).size();
        columns = std::max(columns, count);
        spanBudget += count;
    }
    QList<QStringList> rows; // each with the empty cells its spans cover
    int firstCell = -1;
    for (int row : std::as_const(rowNodes)) {
        const QList<int> cells = cellsOf(row);
        qsizetype room = columns - cells.size();
        QStringList out;
        for (int c : cells) {
            if (firstCell < 0)
                firstCell = c;
            out.append(cellText(c));
            const int span = node(c).attribute(QLatin1StringView("colspan")).trimmed().toInt();
            const qsizetype extra = std::min<qsizetype>({std::clamp(span, 1, kMaxSpan) - 1, room, spanBudget});
            room -= extra;
            spanBudget -= extra;
            for (qsizetype k = 0; k < extra; ++k)
                out.append(QString());
        }
        if (!out.isEmpty())
            rows.append(std::move(out));
    }
    if (rows.isEmpty())
        return;
    if (rows.size() == 1 && rows.constFirst().size() == 1) {
        // A one-cell table only lays out its content.
        blocks(firstCell);
        flushInline();
        return;
    }

    qsizetype start = 0;
    for (qsizetype end : partEnds(rows)) {
        qsizetype width = 0;
        for (qsizetype r = start; r < end; ++r)
            width = std::max(width, rows[r].size());
        const auto writeRow = [&](QStringList cells) {
            while (cells.size() < width)
                cells.append(QString());
            writeLine(QLatin1StringView("| ") + cells.join(QLatin1StringView(" | ")) + QLatin1StringView(" |"));
        };
        beginBlock();
        writeRow(rows[start]);
        QString delimiter(u'|');
        for (qsizetype c = 0; c < width; ++c)
            delimiter += QLatin1StringView(" --- |");
        writeLine(delimiter);
        for (qsizetype r = start + 1; r < end; ++r)
            writeRow(rows[r]);
        start = end;
    }
}

QString MarkdownWriter::cellText(int cell)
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
