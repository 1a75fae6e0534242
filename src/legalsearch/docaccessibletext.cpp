/*
 * Joins the texts of a document's pieces on a worker thread and answers offset queries from the
 * result. isReady() starts the reading when there are pieces and none is done or under way; the
 * other queries use m_text and m_starts, which stay empty until it finishes. m_readings numbers
 * the readings, so that a result for replaced pieces is dropped.
 */
#include "docaccessibletext.h"

#include "docfind.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// One text of all the pieces, each with all its positions (its closing separator included),
// and where each starts in it.
std::pair<QString, QList<int>> joinedTexts(const QList<RichTextPiece> &pieces)
{
    std::pair<QString, QList<int>> out;
    for (const QString &piece : DocFind::pieceTexts(pieces)) {
        out.second.append(int(out.first.size()));
        out.first += piece;
    }
    // One character replaces one, so the starts gathered above stay right.
    out.first.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return out;
}

} // namespace

void DocAccessibleText::setPieces(DocPieceModel *pieces)
{
    if (pieces == m_pieces)
        return;
    if (m_pieces)
        disconnect(m_pieces, nullptr, this, nullptr);
    m_pieces = pieces;
    if (m_pieces)
        connect(m_pieces, &QAbstractItemModel::modelReset, this, &DocAccessibleText::forget);
    forget();
    Q_EMIT piecesChanged();
}

void DocAccessibleText::forget()
{
    ++m_readings; // a reading under way is of the old pieces
    m_read = false;
    m_reading = false;
    m_text.clear();
    m_starts.clear();
}

bool DocAccessibleText::isReady() const
{
    if (!m_read && !m_reading && m_pieces && m_pieces->count() > 0)
        const_cast<DocAccessibleText *>(this)->readTexts();
    return m_read;
}

QCoro::Task<> DocAccessibleText::readTexts()
{
    const quint64 reading = ++m_readings;
    m_reading = true;
    // The worker gets its own list and does not touch the model.
    const QList<RichTextPiece> pieces = m_pieces->pieces();
    const QPointer<DocAccessibleText> self(this);
    auto joined = co_await QtConcurrent::run(&joinedTexts, pieces);
    if (!self || reading != m_readings)
        co_return;
    m_text = std::move(joined.first);
    m_starts = std::move(joined.second);
    m_reading = false;
    m_read = true;
}

int DocAccessibleText::characterCount() const
{
    return std::max(0, int(m_text.size()) - 1); // without the last piece's closing separator
}

int DocAccessibleText::pieceStart(int piece) const
{
    return m_starts.value(piece, 0);
}

std::pair<int, int> DocAccessibleText::pieceAt(int offset) const
{
    if (m_starts.isEmpty())
        return {0, 0};
    // Finds the last start not after offset. With starts 0, 5 and 9, offset 5 finds index 2, hence
    // piece 1 at position 0; offset 4 gives piece 0 at position 4.
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), offset);
    const int piece = std::max(0, int(after - m_starts.cbegin()) - 1);
    return {piece, offset - m_starts.at(piece)};
}

QString DocAccessibleText::text(int start, int end) const
{
    // The floor of 0 matters: mid() takes a length of -1 as everything up to the end.
    return m_text.mid(start, std::max(0, end - start));
}

void DocAccessibleText::placeCaret(int piece, int position)
{
    Q_EMIT caretRequested(piece, position);
}
