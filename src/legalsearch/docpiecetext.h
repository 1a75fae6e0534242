#pragma once

#include "doclayoutpacer.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <private/qquicktextedit_p.h>

// A text edit that can draw its document as one picture instead of Qt's scene-graph nodes.
// Qt draws rich text as a node for every run of text and every border: a part of a wide table
// brings hundreds of them, and the window's renderer goes over all of them again whenever the
// view moves, which is most of a frame's time while a table scrolls. As a picture, a piece is
// painted once when its text, selection, marks or size change, and then only moved.
// Everything else (layout, selection, caret, keys, what a screen reader reads) is the text
// edit's own; the picture shows the selection and the caret (without blinking) as it would.
// Given its rich text as `source`, it lays it out once it has its width; a piece drawn as a
// picture with a pacer waits for its turn (DocLayoutPacer), showing nothing meanwhile.
class DocPieceText : public QQuickTextEdit
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool drawnAsPicture READ drawnAsPicture WRITE setDrawnAsPicture NOTIFY drawnAsPictureChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(DocLayoutPacer *pacer READ pacer WRITE setPacer NOTIFY pacerChanged)
    // The text shown is the source, laid out.
    Q_PROPERTY(bool laidOut READ laidOutText NOTIFY laidOutChanged)
public:
    // Larger pieces keep the nodes: a picture costs 4 bytes a pixel for as long as it is shown.
    static constexpr qint64 kMaxPicturePixels = 4 * 1024 * 1024;

    explicit DocPieceText(QQuickItem *parent = nullptr);

    bool drawnAsPicture() const { return m_drawnAsPicture; }
    void setDrawnAsPicture(bool picture);
    QString source() const { return m_source; }
    void setSource(const QString &source);
    DocLayoutPacer *pacer() const { return m_pacer; }
    void setPacer(DocLayoutPacer *pacer);
    bool laidOutText() const { return m_laidOut; }
    // A piece far from the view keeps no picture (its pacer says which are near).
    void setNearView(bool nearby);

    // How wide the piece draws: its width, or more where its document is wider than it can
    // wrap to (a table whose columns cannot fit), with the padding on its right.
    Q_INVOKABLE qreal neededWidth() const;

    // Lays the source out now, without waiting for a turn (what the keyboard, the pointer or a
    // match needs to find its place in).
    Q_INVOKABLE void layOut();

Q_SIGNALS:
    void drawnAsPictureChanged();
    void sourceChanged();
    void pacerChanged();
    void laidOutChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;

private:
    void showSource();
    void setLaidOut(bool laidOut);
    QRectF pictureRect();
    QImage paintPicture(const QRectF &rect, qreal devicePixelRatio);

    bool m_drawnAsPicture = false;
    // What the node handed to the scene graph last time is: a picture, or the text edit's own.
    bool m_nodeIsPicture = false;
    QString m_source;
    bool m_hasSource = false;
    bool m_laidOut = false;
    bool m_nearView = true;
    QPointer<DocLayoutPacer> m_pacer;
};
