#pragma once

#include "docpiecemodel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

#include <climits>

// One selection over a document shown as pieces of rich text, whichever pieces are laid out:
// from an anchor to an active end (where the caret is), each a piece and a position in that
// piece's own text document. Each piece's view asks what part of it to show selected.
class DocSelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DocPieceModel *pieces READ pieces WRITE setPieces NOTIFY piecesChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(int activePiece READ activePiece NOTIFY changed)
    Q_PROPERTY(int activePosition READ activePosition NOTIFY changed)
public:
    // A position past every position of a piece: its end, whatever its length.
    static constexpr int kPieceEnd = INT_MAX;

    struct Point {
        int piece = 0;
        int position = 0;
        auto operator<=>(const Point &) const = default;
    };

    // What the caret keys do.
    enum Move { NoMove, Left, Right, Up, Down, WordLeft, WordRight, LineStart, LineEnd, DocumentStart, DocumentEnd };
    Q_ENUM(Move)

    using QObject::QObject;

    DocPieceModel *pieces() const { return m_pieces; }
    void setPieces(DocPieceModel *pieces);

    Point anchor() const { return m_anchor; }
    Point active() const { return m_active; }
    Point start() const { return std::min(m_anchor, m_active); }
    Point end() const { return std::max(m_anchor, m_active); }
    bool hasSelection() const { return m_anchor != m_active; }
    int activePiece() const { return m_active.piece; }
    int activePosition() const { return m_active.position; }

    Q_INVOKABLE void setCaret(int piece, int position);
    Q_INVOKABLE void extendTo(int piece, int position);
    Q_INVOKABLE void select(int fromPiece, int from, int toPiece, int to);
    Q_INVOKABLE void selectAll();
    // Leaves the caret where the selection's active end is.
    Q_INVOKABLE void clear();

    // A press of the mouse's main button: places the caret, or with Shift extends the
    // selection; a second press soon after at the same place selects the word there, a third
    // the paragraph (a table's cell is one).
    Q_INVOKABLE void press(int piece, int position, int modifiers);
    // The pointer moved with the button held.
    Q_INVOKABLE void dragTo(int piece, int position);

    // What the piece's view shows: {anchor, active} in its own positions, the caret alone when
    // nothing is selected there, {-1, -1} when the selection leaves it out.
    Q_INVOKABLE QPoint shownIn(int piece, int length) const;

    // The move a key makes (NoMove for any other key): arrows, Home and End, with Ctrl by
    // words or to the document's ends.
    Q_INVOKABLE int moveForKey(int key, int modifiers) const;
    // Moves the active end (extending the selection) or the caret, on from the active piece
    // into the next or the previous one at its edges. The active piece's laid-out text
    // document gives the lines for Up, Down, Home and End.
    Q_INVOKABLE void moveActive(QQuickTextDocument *document, int move, bool extend);

Q_SIGNALS:
    void piecesChanged();
    void changed();

private:
    void set(Point anchor, Point active);
    int clampedPiece(int piece) const;
    QPoint unitAround(int piece, int position, int clicks) const;

    QPointer<DocPieceModel> m_pieces;
    Point m_anchor;
    Point m_active;
    QElapsedTimer m_lastPress;
    Point m_lastPressAt;
    int m_clicks = 0;
};
