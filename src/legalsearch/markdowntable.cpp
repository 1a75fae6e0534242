#include "emphasismarks.h"
#include "markdownsyntax.h"
#include "markdownwriter.h"

#include <QList>
#include <QStringList>
#include <algorithm>

using namespace EmphasisMarks;
using namespace MarkdownSyntax;
using Tag = HtmlTree::Tag;

void MarkdownWriter::table(int index)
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
