/*
 * Decodes a picture in the background and draws it as one stretched texture. A changed source
 * requests a polish, the polish starts a decode, and its result is kept as an image that the next
 * paint turns into a texture. Resizing the item starts no decode: it only changes the rectangle,
 * the filtering and the reported percentage.
 */
#include "fullsizeimage.h"

#include <QFutureWatcher>
#include <QQuickWindow>
#include <QScreen>
#include <QSGImageNode>

FullSizeImage::FullSizeImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

// A decode still running ends on its own; its watcher, a child, goes with the item.
FullSizeImage::~FullSizeImage() = default;

void FullSizeImage::setImg(const QString &img)
{
    if (img == m_img)
        return;
    m_img = img;
    Q_EMIT imgChanged();
    // Polishing waits until the frame is prepared, so setting both img and path before then costs
    // one decode.
    polish();
}

void FullSizeImage::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    polish();
}

qreal FullSizeImage::fitScale(qreal viewWidth, qreal viewHeight) const
{
    if (m_image.isNull() || viewWidth <= 0 || viewHeight <= 0)
        return 1.0;
    // The tighter side decides: a 400x300 image in an 800x900 view gives min(2, 3) = 2, while a
    // placeholder of that size stays at 1.
    const qreal scale = qMin(viewWidth / m_image.width(), viewHeight / m_image.height());
    return m_placeholderShown ? qMin<qreal>(1.0, scale) : scale;
}

int FullSizeImage::scalePercent() const
{
    if (m_pictureSize.isEmpty())
        return 100;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // An item 500 wide at device pixel ratio 2 covers 1000 screen pixels, so a picture 2000 wide
    // reads 50.
    return qRound(width() * ratio / m_pictureSize.width() * 100);
}

void FullSizeImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        Q_EMIT scalePercentChanged();
}

void FullSizeImage::updatePolish()
{
    delete m_pending; // its result, should it still come, is no longer wanted
    auto *watcher = new QFutureWatcher<ImageThumbnail::Decoded>(this);
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_pending = nullptr;
        watcher->deleteLater();
        ImageThumbnail::Decoded result = watcher->result();
        m_image = std::move(result.image);
        m_image.setDevicePixelRatio(1.0);
        m_placeholderShown = result.placeholder;
        m_tooLarge = result.tooLarge;
        m_pictureSize = result.placeholder ? m_image.size() : result.natural;
        m_imageChanged = true;
        Q_EMIT decoded();
        Q_EMIT scalePercentChanged();
        update();
    });
    // No more pixels than the screen has: a phone photo of 24 megapixels decodes at a fraction.
    QSize box = kBox;
    if (QQuickWindow *shown = window(); shown && shown->screen())
        box = (QSizeF(shown->screen()->size()) * shown->effectiveDevicePixelRatio()).toSize().boundedTo(kBox);
    watcher->setFuture(ImageThumbnail::decode(m_img, m_path, box, 1.0));
}

QSGNode *FullSizeImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    // A fresh node has no texture, so the flag is raised again even if this image was uploaded to
    // an earlier node. Owning the texture lets the node free it when it is replaced or the node is
    // deleted.
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(boundingRect());
    // Enlarged a lot, a picture's pixels stay sharp squares rather than a blur.
    const bool enlarged = width() >= 2 * m_image.width();
    node->setFiltering(enlarged ? QSGTexture::Nearest : QSGTexture::Linear);
    return node;
}
