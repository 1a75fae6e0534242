#include "doclayoutpacer.h"

#include "docpiecetext.h"

#include <QElapsedTimer>
#include <QQuickWindow>

#include <algorithm>

DocLayoutPacer::DocLayoutPacer(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void DocLayoutPacer::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

void DocLayoutPacer::track(DocPieceText *piece)
{
    if (!m_tracked.contains(piece))
        m_tracked.append(piece);
}

void DocLayoutPacer::request(DocPieceText *piece)
{
    // Until one piece has been laid out there is no height to stand for the others.
    if (m_measured == 0) {
        piece->layOut();
        return;
    }
    if (!m_waiting.contains(piece))
        m_waiting.append(piece);
    polish();
}

void DocLayoutPacer::laidOut(qreal height)
{
    m_heights += height;
    ++m_measured;
    const qreal typical = m_heights / m_measured;
    // Every waiting piece takes the new height: only a change that shows is worth a new layout
    // of the view.
    if (std::abs(typical - m_typicalHeight) < 1)
        return;
    m_typicalHeight = typical;
    Q_EMIT typicalHeightChanged();
}

qreal DocLayoutPacer::distanceFromView(QQuickItem *piece) const
{
    if (!m_view)
        return 0;
    const qreal top = piece->mapToItem(m_view, QPointF(0, 0)).y();
    const qreal bottom = top + piece->height();
    if (bottom < 0)
        return -bottom;
    return std::max(0.0, top - m_view->height());
}

// Runs while the window polishes its items for a frame, before anything is drawn: the pieces
// laid out here show in this frame, and the view places them in the same polish.
void DocLayoutPacer::updatePolish()
{
    // A piece scrolled out and kept for later (hidden) waits until it shows again.
    m_waiting.removeIf([](const QPointer<DocPieceText> &piece) { return !piece || !piece->isVisible() || piece->laidOutText(); });
    std::stable_sort(m_waiting.begin(), m_waiting.end(), [this](const auto &a, const auto &b) {
        return distanceFromView(a) < distanceFromView(b);
    });
    QElapsedTimer timer;
    timer.start();
    // At least one piece a frame, however long it takes.
    while (!m_waiting.isEmpty() && (m_laidOutThisFrame == 0 || m_spentNs + timer.nsecsElapsed() < kBudgetNs)) {
        if (const QPointer<DocPieceText> piece = m_waiting.takeFirst())
            piece->layOut();
        ++m_laidOutThisFrame;
    }
    m_spentNs += timer.nsecsElapsed();
}

// The frame's polish is over and the view has placed its pieces: those in or within a quarter
// of a view of it are drawn in this frame. What waits goes on in the next frame, with a new
// budget.
void DocLayoutPacer::frameDone()
{
    m_tracked.removeIf([this](const QPointer<DocPieceText> &piece) { return !piece || piece->pacer() != this; });
    const qreal margin = m_view ? m_view->height() / 4 : 0;
    qreal widest = 0;
    for (const QPointer<DocPieceText> &piece : std::as_const(m_tracked)) {
        piece->setNearView(piece->isVisible() && distanceFromView(piece) <= margin);
        // A piece kept for reuse (hidden) is not part of the document shown.
        if (piece->isVisible())
            widest = std::max(widest, piece->neededWidth());
    }
    // Only a change that shows is worth a new extent of the view.
    if (std::abs(widest - m_widestPiece) >= 1) {
        m_widestPiece = widest;
        Q_EMIT widestPieceChanged();
    }
    m_spentNs = 0;
    m_laidOutThisFrame = 0;
    if (!m_waiting.isEmpty())
        polish();
}

void DocLayoutPacer::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        disconnect(m_frames);
        if (value.window)
            m_frames = connect(value.window, &QQuickWindow::afterAnimating, this, &DocLayoutPacer::frameDone);
    }
    QQuickItem::itemChange(change, value);
}
