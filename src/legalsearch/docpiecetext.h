#pragma once

#include <QtQml/qqmlregistration.h>
#include <private/qquicktextedit_p.h>

// A text edit that can draw its document as one picture instead of Qt's scene-graph nodes.
// Qt draws rich text as a node for every run of text and every border: a part of a wide table
// brings hundreds of them, and the window's renderer goes over all of them again whenever the
// view moves, which is most of a frame's time while a table scrolls. As a picture, a piece is
// painted once when its text, selection, marks or size change, and then only moved.
// Everything else (layout, selection, caret, keys, what a screen reader reads) is the text
// edit's own.
class DocPieceText : public QQuickTextEdit
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool drawnAsPicture READ drawnAsPicture WRITE setDrawnAsPicture NOTIFY drawnAsPictureChanged)
public:
    // Larger pieces keep the nodes: a picture costs 4 bytes a pixel for as long as it is shown.
    static constexpr qint64 kMaxPicturePixels = 4 * 1024 * 1024;

    explicit DocPieceText(QQuickItem *parent = nullptr);

    bool drawnAsPicture() const { return m_drawnAsPicture; }
    void setDrawnAsPicture(bool picture);

Q_SIGNALS:
    void drawnAsPictureChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QRectF pictureRect();
    QImage paintPicture(const QRectF &rect, qreal devicePixelRatio);

    bool m_drawnAsPicture = false;
    // What the node handed to the scene graph last time is: a picture, or the text edit's own.
    bool m_nodeIsPicture = false;
};
