/*
 * Keeps one selection across many pieces of text as an anchor and an active end; changes to them
 * pass through set, which signals only when an end differs. Mouse input comes in by press and
 * dragTo, keys by moveForKey and then moveActive, and a piece's view reads its share back from
 * shownIn. Piece indexes are clamped to the model on entry, but positions only against zero, so
 * one that is too long is cut later, where the text's length is known.
 */
#include "docselection.h"

#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void DocSelection::setPieces(DocPieceModel *pieces)
{
    if (pieces == m_pieces)
        return;
    // Without this, a model that is no longer shown would still clear the selection whenever it
    // was reset.
    if (m_pieces)
        disconnect(m_pieces, nullptr, this, nullptr);
    m_pieces = pieces;
    // Positions count characters in the pieces' texts and mean nothing once those are replaced, so
    // both ends go back to the start.
    if (m_pieces)
        connect(m_pieces, &QAbstractItemModel::modelReset, this, [this] { set({}, {}); });
    Q_EMIT piecesChanged();
    set({}, {});
}

void DocSelection::set(Point anchor, Point active)
{
    if (anchor == m_anchor && active == m_active)
        return;
    m_anchor = anchor;
    m_active = active;
    Q_EMIT changed();
}

int DocSelection::clampedPiece(int piece) const
{
    // With no model or an empty one the upper bound is max(0, -1) = 0, which keeps the range given
    // to std::clamp valid and yields piece 0.
    const int count = m_pieces ? m_pieces->count() : 0;
    return std::clamp(piece, 0, std::max(0, count - 1));
}

void DocSelection::setCaret(int piece, int position)
{
    const Point at {clampedPiece(piece), std::max(0, position)};
    set(at, at);
}

void DocSelection::extendTo(int piece, int position)
{
    set(m_anchor, {clampedPiece(piece), std::max(0, position)});
}

void DocSelection::select(int fromPiece, int from, int toPiece, int to)
{
    set({clampedPiece(fromPiece), std::max(0, from)}, {clampedPiece(toPiece), std::max(0, to)});
}

void DocSelection::selectAll()
{
    const int count = m_pieces ? m_pieces->count() : 0;
    if (count > 0)
        set({0, 0}, {count - 1, kPieceEnd});
}

void DocSelection::clear()
{
    set(m_active, m_active);
}

void DocSelection::press(int piece, int position, int modifiers)
{
    const Point at {clampedPiece(piece), std::max(0, position)};
    // The timer is invalid until the first press, so that press counts as a single click.
    const bool soon = m_lastPress.isValid()
        && m_lastPress.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // One position of slack, since a slight shift of the pointer between clicks can land on the
    // neighbouring character.
    const bool samePlace = at.piece == m_lastPressAt.piece && std::abs(at.position - m_lastPressAt.position) <= 1;
    // Quick presses at one place run 1, 2, 3 and then 1 again (3 % 3 + 1). After a Shift+click the
    // count is 0, so the next press is a 1.
    m_clicks = soon && samePlace ? m_clicks % 3 + 1 : 1;
    m_lastPress.start();
    m_lastPressAt = at;
    if (modifiers & Qt::ShiftModifier) {
        m_clicks = 0; // a Shift+click starts no word or paragraph
        set(m_anchor, at);
        return;
    }
    if (m_clicks == 1) {
        set(at, at);
        return;
    }
    const QPoint unit = unitAround(at.piece, at.position, m_clicks);
    set({at.piece, unit.x()}, {at.piece, unit.y()});
}

void DocSelection::dragTo(int piece, int position)
{
    extendTo(piece, position);
}

// The word (two clicks) or the paragraph (three) around a position, read from the piece's
// rich text: positions depend on its structure only, not on how it is laid out.
QPoint DocSelection::unitAround(int piece, int position, int clicks) const
{
    QTextDocument document;
    document.setHtml(m_pieces ? m_pieces->html(piece) : QString());
    QTextCursor cursor(&document);
    // characterCount includes the separator that ends the last block, so the last valid position
    // is one less; an empty document has a count of 1 and gives 0.
    cursor.setPosition(std::clamp(position, 0, document.characterCount() - 1));
    if (clicks == 2) {
        cursor.select(QTextCursor::WordUnderCursor);
        if (!cursor.hasSelection()) // between words: the character there
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

QPoint DocSelection::shownIn(int piece, int length) const
{
    const Point first = start();
    const Point last = end();
    if (piece < first.piece || piece > last.piece)
        return {-1, -1};
    // Cuts an end to this piece: 0 when it lies before, the full length when it lies after. With
    // anchor {1, 4} and active {3, 2}, piece 1 shows from 4 to its length, piece 2 all of its text
    // and piece 3 from 0 to 2. The min also brings kPieceEnd down to a real position.
    const auto local = [&](Point at) {
        if (at.piece < piece)
            return 0;
        if (at.piece > piece)
            return length;
        return std::min(at.position, length);
    };
    // Anchor first, not the smaller one first, so a selection made backwards keeps its caret at
    // the front.
    return {local(m_anchor), local(m_active)};
}

int DocSelection::moveForKey(int key, int modifiers) const
{
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left:
        return control ? WordLeft : Left;
    case Qt::Key_Right:
        return control ? WordRight : Right;
    case Qt::Key_Up:
        return Up;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Home:
        return control ? DocumentStart : LineStart;
    case Qt::Key_End:
        return control ? DocumentEnd : LineEnd;
    default:
        return NoMove;
    }
}

void DocSelection::moveActive(QQuickTextDocument *document, int move, bool extend)
{
    const int count = m_pieces ? m_pieces->count() : 0;
    if (count == 0 || move == NoMove)
        return;
    const auto go = [&](Point to) { set(extend ? m_anchor : to, to); };
    if (move == DocumentStart)
        return go({0, 0});
    if (move == DocumentEnd)
        return go({count - 1, kPieceEnd});

    QTextDocument *text = document ? document->textDocument() : nullptr;
    if (!text)
        return;
    const int length = text->characterCount() - 1;
    // The active position can be kPieceEnd, after selectAll or a step back into this piece, and
    // the cursor needs one that exists in the text.
    const int from = std::min(m_active.position, length);
    static constexpr struct {
        Move move;
        QTextCursor::MoveOperation operation;
        bool forward;
    } kOperations[] {
        {Left, QTextCursor::PreviousCharacter, false},
        {Right, QTextCursor::NextCharacter, true},
        {Up, QTextCursor::Up, false},
        {Down, QTextCursor::Down, true},
        {WordLeft, QTextCursor::PreviousWord, false},
        {WordRight, QTextCursor::NextWord, true},
        {LineStart, QTextCursor::StartOfLine, false},
        {LineEnd, QTextCursor::EndOfLine, true},
    };
    const auto *found = std::find_if(std::begin(kOperations), std::end(kOperations),
        [move](const auto &entry) { return entry.move == move; });
    if (found == std::end(kOperations))
        return;
    QTextCursor cursor(text);
    cursor.setPosition(from);
    // The position is compared as well, so a move that leaves the caret where it was counts as
    // having met the piece's edge.
    const bool moved = cursor.movePosition(found->operation) && cursor.position() != from;
    if (moved)
        return go({m_active.piece, cursor.position()});
    // Past the piece's edge: on into the next or the previous piece; a line key stays.
    if (move == LineStart || move == LineEnd)
        return;
    const int next = m_active.piece + (found->forward ? 1 : -1);
    if (next < 0)
        return go({0, 0});
    // Only the last piece can lead here, so length is that piece's own and the caret stops at its
    // end.
    if (next >= count)
        return go({count - 1, length});
    // The neighbour's length is not known here, so going back stores kPieceEnd: Left at the start
    // of piece 2 gives {1, kPieceEnd}, which the next move cuts to the real length.
    go({next, found->forward ? 0 : kPieceEnd});
}
