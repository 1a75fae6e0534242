#pragma once

#include "imagethumbnail.h"

#include <QImage>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// An evidence picture for viewing at any scale: decoded once, off the event loop, with the
// thumbnails' bounds and at most kBox (so never more than 64 MiB), then drawn by the scene
// graph stretched to the item's size, so that zooming in costs no memory. Shows the
// placeholder for what cannot be shown, as a thumbnail does.
class FullSizeImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString img READ img WRITE setImg NOTIFY imgChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // The decoded picture's size in pixels; empty until it is decoded.
    Q_PROPERTY(QSizeF sourceSize READ sourceSize NOTIFY decoded)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY decoded)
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

    // The scale at which the picture fits in a view of this size, proportions kept: small
    // pictures are enlarged to fit, the placeholder never is.
    Q_INVOKABLE qreal fitScale(qreal viewWidth, qreal viewHeight) const;

Q_SIGNALS:
    void imgChanged();
    void pathChanged();
    void decoded();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    QString m_img;
    QString m_path;
    QImage m_image;
    bool m_placeholderShown = false;
    bool m_imageChanged = false;
    QFutureWatcher<ImageThumbnail::Decoded> *m_pending = nullptr;
};
