#include "imagethumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QQuickWindow>

namespace {

const QString kPlaceholder = QStringLiteral(":/qt/qml/Tallyra/Forensics/assets/notimg.png");

} // namespace

std::optional<QByteArray> decodeImageText(const QString &img)
{
    if (img.isEmpty())
        return std::nullopt;
    QStringView base64 = img;
    if (img.startsWith(QLatin1StringView("data:image"))) {
        const qsizetype marker = img.indexOf(QLatin1StringView(";base64,"));
        if (marker < 0)
            return std::nullopt;
        base64 = QStringView(img).mid(marker + 8);
    }
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Text outside Latin-1 cannot be Base64; toLatin1 turned it into '?', which the decoder refuses.
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

QImage readScaledImage(QImageReader &reader, const QSize &box)
{
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    const bool oversized = natural.isValid() && (natural.width() > box.width() || natural.height() > box.height());
    if (oversized)
        reader.setScaledSize(natural.scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // Readers that ignore the requested size, or report none beforehand.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

ImageThumbnail::ImageThumbnail(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ImageThumbnail::setImg(const QString &img)
{
    if (img == m_img)
        return;
    m_img = img;
    Q_EMIT imgChanged();
    invalidate();
}

void ImageThumbnail::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    invalidate();
}

void ImageThumbnail::invalidate()
{
    m_stale = true;
    polish();
}

void ImageThumbnail::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        invalidate();
}

void ImageThumbnail::updatePolish()
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize box = (size() * ratio).toSize();
    if (!m_stale && box == m_decodedFor)
        return;
    m_stale = false;
    m_decodedFor = box;
    if (box.isEmpty()) {
        m_image = {};
        return;
    }

    QImage image;
    if (!m_path.isEmpty()) {
        QImageReader reader(m_path);
        image = readScaledImage(reader, box);
    } else if (std::optional<QByteArray> bytes = decodeImageText(m_img)) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        image = readScaledImage(reader, box);
    }
    m_placeholderShown = image.isNull();
    if (m_placeholderShown) {
        QImageReader reader(kPlaceholder);
        image = readScaledImage(reader, box);
    }
    image.setDevicePixelRatio(ratio);
    m_image = std::move(image);
    Q_EMIT decoded();
    update();
}

void ImageThumbnail::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    // Centred at its own size, which fits the box.
    const QSizeF shown = m_image.deviceIndependentSize();
    const QPointF origin((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(origin, shown), m_image);
}
