#include "docpiecetext.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextCursor>
#include <QTextDocument>
#include <private/qquicktextdocument_p.h>
#include <private/qquicktextedit_p_p.h>

#include <algorithm>

DocPieceText::DocPieceText(QQuickItem *parent)
    : QQuickTextEdit(parent)
{
    // What the picture shows of the caret.
    const auto caretMoved = [this] {
        if (m_drawnAsPicture)
            update();
    };
    connect(this, &QQuickTextEdit::cursorPositionChanged, this, caretMoved);
    connect(this, &QQuickTextEdit::cursorVisibleChanged, this, caretMoved);
    connect(this, &QQuickItem::activeFocusChanged, this, caretMoved);
}

void DocPieceText::setDrawnAsPicture(bool picture)
{
    if (picture == m_drawnAsPicture)
        return;
    m_drawnAsPicture = picture;
    update();
    showSource();
    Q_EMIT drawnAsPictureChanged();
}

void DocPieceText::setSource(const QString &source)
{
    if (m_hasSource && source == m_source)
        return;
    m_hasSource = true;
    m_source = source;
    setLaidOut(false);
    showSource();
    Q_EMIT sourceChanged();
}

void DocPieceText::setPacer(DocLayoutPacer *pacer)
{
    if (pacer == m_pacer)
        return;
    m_pacer = pacer;
    if (m_pacer)
        m_pacer->track(this);
    showSource();
    Q_EMIT pacerChanged();
}

void DocPieceText::setNearView(bool nearby)
{
    if (nearby == m_nearView)
        return;
    m_nearView = nearby;
    if (m_drawnAsPicture)
        update();
}

void DocPieceText::setLaidOut(bool laidOut)
{
    if (laidOut == m_laidOut)
        return;
    m_laidOut = laidOut;
    Q_EMIT laidOutChanged();
}

// The source is laid out once the piece has its width (not first at none and then again), at
// once or on its turn.
void DocPieceText::showSource()
{
    // Before the item is complete the text edit only keeps the text for later (no height to
    // learn, no frame asked for).
    if (!m_hasSource || m_laidOut || width() <= 0 || !isComponentComplete())
        return;
    if (m_pacer && m_drawnAsPicture) {
        // What a reused piece showed before is not this piece's.
        if (!text().isEmpty())
            setText(QString());
        if (isVisible())
            m_pacer->request(this);
        return;
    }
    layOut();
}

void DocPieceText::layOut()
{
    if (!m_hasSource || m_laidOut || !isComponentComplete())
        return;
    setText(m_source);
    setLaidOut(true);
    if (m_pacer)
        m_pacer->laidOut(implicitHeight());
}

void DocPieceText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickTextEdit::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() > 0 && oldGeometry.width() <= 0)
        showSource();
    // The picture covers the item: a new size is a new picture.
    if (m_drawnAsPicture && newGeometry.size() != oldGeometry.size())
        update();
}

void DocPieceText::componentComplete()
{
    QQuickTextEdit::componentComplete();
    showSource();
}

// A piece kept out of sight by the view waits again once it is shown again.
void DocPieceText::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickTextEdit::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue)
        showSource();
}

qreal DocPieceText::neededWidth() const
{
    const QQuickTextEditPrivate *d = QQuickTextEditPrivate::get(const_cast<DocPieceText *>(this));
    const qreal documentWidth = d->document->size().width();
    return std::max(width(), d->xoff + documentWidth + rightPadding());
}

QRectF DocPieceText::pictureRect()
{
    // The document may reach above the item (a table's part that overlaps the one before it
    // by its border) and below it, and beyond its right edge (a table too wide to fit, which
    // the view scrolls across to).
    const QQuickTextEditPrivate *d = QQuickTextEditPrivate::get(this);
    const qreal documentHeight = d->document->size().height();
    const qreal top = std::min(0.0, d->yoff);
    const qreal bottom = std::max(height(), d->yoff + documentHeight);
    return QRectF(0, top, neededWidth(), bottom - top);
}

QImage DocPieceText::paintPicture(const QRectF &rect, qreal devicePixelRatio)
{
    QImage picture((rect.size() * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QTextDocument *document = textDocument()->textDocument();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Where the text edit places its document (its padding and alignment).
    const QQuickTextEditPrivate *d = QQuickTextEditPrivate::get(this);
    const QPointF origin(d->xoff - rect.x(), d->yoff - rect.y());
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(-origin, rect.size());
    context.palette.setColor(QPalette::Text, color());
    if (selectionStart() != selectionEnd()) {
        QTextCursor cursor(document);
        cursor.setPosition(selectionStart());
        cursor.setPosition(selectionEnd(), QTextCursor::KeepAnchor);
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(selectionColor());
        selection.format.setForeground(selectedTextColor());
        context.selections.append(selection);
    }
    document->documentLayout()->draw(&painter, context);
    // The caret, where the keyboard reads: steady, the picture painted again as it moves.
    if (hasActiveFocus() && isCursorVisible()) {
        painter.resetTransform();
        const QRectF caret = cursorRectangle();
        painter.fillRect(QRectF(caret.x() - rect.x(), caret.y() - rect.y(), 1, caret.height()), color());
    }
    return picture;
}

QSGNode *DocPieceText::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QRectF rect = m_drawnAsPicture ? pictureRect() : QRectF();
    const qint64 pixels = qint64(rect.width() * ratio) * qint64(rect.height() * ratio);
    const bool picture = m_drawnAsPicture && pixels <= kMaxPicturePixels;
    // The text edit keeps no pointers into its nodes that it uses without being handed them
    // again: once they are gone, it builds them anew from no node.
    if (oldNode && picture != m_nodeIsPicture) {
        delete oldNode;
        oldNode = nullptr;
    }
    m_nodeIsPicture = picture;
    if (!picture)
        return QQuickTextEdit::updatePaintNode(oldNode, data);
    if (pixels <= 0 || !m_nearView) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
    }
    node->setTexture(window()->createTextureFromImage(paintPicture(rect, ratio)));
    node->setRect(rect);
    return node;
}
