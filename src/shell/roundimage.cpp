/*
 * Decodes the picture when the source changes and keeps it in m_image, so paint only has to draw
 * it, stretched to the item's size, through a rounded clip path.
 */
#include "roundimage.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

RoundImage::RoundImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // The reader takes file names, not URLs: qrc:/a.png becomes :/a.png.
    const QString path = source.scheme() == u"qrc" ? u':' + source.path() : source.toLocalFile();
    QImageReader reader(path);
    // Pick the largest frame of multi-size icons so the circle stays sharp.
    QImage best;
    // Frames 16, 48 and 32 pixels wide leave the 48 one. An unreadable file yields a null frame of
    // width 0, so best stays null and the former picture disappears.
    do {
        const QImage frame = reader.read();
        if (frame.width() > best.width())
            best = frame;
    } while (reader.jumpToNextImage());
    m_image = best;
    Q_EMIT sourceChanged();
    update();
}

void RoundImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RoundImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF area(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(area, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->drawImage(area, m_image);
}
