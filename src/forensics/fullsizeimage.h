#pragma once

#include "imagethumbnail.h"

#include <QImage>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// An evidence picture for viewing at any scale: decoded once, off the event loop, scaled down
// to the screen (at most kBox) within the thumbnails' bound, then drawn by the scene graph
// stretched to the item's size, so that zooming in costs no memory. Shows the placeholder for
// what cannot be shown, as a thumbnail does, with the same reason.
class FullSizeImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString img READ img WRITE setImg NOTIFY imgChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // The decoded picture's size in pixels; empty until it is decoded.
    Q_PROPERTY(QSizeF sourceSize READ sourceSize NOTIFY decoded)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY decoded)
    Q_PROPERTY(QString placeholderReason READ placeholderReason NOTIFY decoded)
    // The picture's own size in pixels (the placeholder's when that is shown); empty until decoded.
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY decoded)
    // The scale it is drawn at, in percent of its own pixels on the screen's pixels.
    Q_PROPERTY(int scalePercent READ scalePercent NOTIFY scalePercentChanged)
public:
    static constexpr QSize kBox {4096, 4096};

    explicit FullSizeImage(QQuickItem *parent = nullptr);
    ~FullSizeImage() override;

    QString img() const { return m_img; }
    void setImg(const QString &img);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    QSizeF sourceSize() const { return m_image.size(); }
    bool placeholderShown() const { return m_placeholderShown; }
    QString placeholderReason() const { return m_tooLarge ? kTooLargeText : QString(); }
    QSize pictureSize() const { return m_pictureSize; }
    int scalePercent() const;

    // The scale at which the picture fits in a view of this size, proportions kept: small
    // pictures are enlarged to fit, the placeholder never is.
    Q_INVOKABLE qreal fitScale(qreal viewWidth, qreal viewHeight) const;

Q_SIGNALS:
    void imgChanged();
    void pathChanged();
    void decoded();
    void scalePercentChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    QString m_img;
    QString m_path;
    QImage m_image;
    bool m_placeholderShown = false;
    bool m_tooLarge = false;
    QSize m_pictureSize;
    bool m_imageChanged = false;
    QFutureWatcher<ImageThumbnail::Decoded> *m_pending = nullptr;
};
