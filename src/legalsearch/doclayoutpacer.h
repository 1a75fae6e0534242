#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DocPieceText;

// Lays out the pieces of a document that cost a frame or more (the parts of a table: Qt's rich
// text lays out every cell of a row several times) a few per frame, those nearest to the view
// first, so that however far the view jumps no frame spends more than about kBudgetNs on them.
// A piece waiting for its turn shows nothing and stands as tall as the pieces laid out before
// it were on average; the view is filled in over the next frames. A piece laid out at once on
// request (DocPieceText::layOut) is not delayed.
// It also tells the pieces drawn as pictures which of them are in or near the view: only those
// keep a picture (the view holds laid-out pieces far beyond what it shows); and how wide the
// widest piece the view holds is, so that the view scrolls across to a table too wide for it.
class DocLayoutPacer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The view the pieces scroll in: what is in it is laid out first.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    // The height of the pieces laid out so far, on average: what a waiting piece stands for.
    Q_PROPERTY(qreal typicalHeight READ typicalHeight NOTIFY typicalHeightChanged)
    // The width the widest piece the view holds draws in (DocPieceText::neededWidth), 0 while
    // it holds none.
    Q_PROPERTY(qreal widestPiece READ widestPiece NOTIFY widestPieceChanged)
public:
    static constexpr qint64 kBudgetNs = 4'000'000;

    explicit DocLayoutPacer(QQuickItem *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    qreal typicalHeight() const { return m_typicalHeight; }
    qreal widestPiece() const { return m_widestPiece; }

    // The piece's picture is kept while it is in or near the view (see DocPieceText::setNearView).
    void track(DocPieceText *piece);
    // The piece waits for its turn (again, if it was waiting).
    void request(DocPieceText *piece);
    // The piece was laid out, on its turn or at once: its height counts for the typical one.
    void laidOut(qreal height);

Q_SIGNALS:
    void viewChanged();
    void typicalHeightChanged();
    void widestPieceChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    qreal distanceFromView(QQuickItem *piece) const;
    void frameDone();

    QPointer<QQuickItem> m_view;
    QList<QPointer<DocPieceText>> m_waiting;
    QList<QPointer<DocPieceText>> m_tracked;
    QMetaObject::Connection m_frames;
    qint64 m_spentNs = 0; // in the frame under way
    int m_laidOutThisFrame = 0;
    qreal m_typicalHeight = 0;
    qreal m_widestPiece = 0;
    qreal m_heights = 0;
    int m_measured = 0;
};
