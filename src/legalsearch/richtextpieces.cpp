#include "richtextpieces.h"

#include <QMutex>
#include <QTextDocument>

#include <array>

namespace {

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

bool isLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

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

} // namespace

QList<RichTextPiece> splitRichText(QStringView html, qsizetype pieceLength)
{
    QList<RichTextPiece> pieces;
    qsizetype pieceStart = 0;
    int firstBlock = kNone; // of the piece being gathered
    int block = kNone; // the top-level block being read
    int previousBlock = kNone; // the last block of the previous piece
    int depth = 0;
    const auto cut = [&](qsizetype end) {
        const qreal space = previousBlock == kNone || firstBlock == kNone ? 0 : spaceBetween(previousBlock, firstBlock);
        pieces.append({html.mid(pieceStart, end - pieceStart).toString(), space});
        pieceStart = end;
        previousBlock = block;
        firstBlock = kNone;
    };
    // Ends a top-level block at `end`. The line break after it goes with the next piece: Qt
    // would add it to a piece's last block as a space.
    const auto blockEnds = [&](qsizetype end) {
        if (end - pieceStart >= pieceLength)
            cut(end);
    };
    const auto blockStarts = [&](int kind) {
        block = kind;
        if (firstBlock == kNone)
            firstBlock = kind;
    };

    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(u'<', i);
        if (open < 0)
            break;
        const qsizetype close = html.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        const bool closing = open + 1 < html.size() && html.at(open + 1) == u'/';
        qsizetype nameEnd = open + (closing ? 2 : 1);
        const qsizetype nameStart = nameEnd;
        while (nameEnd < close && isLetterOrDigit(html.at(nameEnd)))
            ++nameEnd;
        i = close + 1;
        const int kind = blockKind(html.mid(nameStart, nameEnd - nameStart));
        if (kind == kNone)
            continue;
        if (kind == kRule) {
            if (depth == 0) {
                blockStarts(kind);
                blockEnds(i);
            }
        } else if (!closing) {
            if (depth++ == 0)
                blockStarts(kind);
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
