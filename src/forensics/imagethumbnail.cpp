#include "imagethumbnail.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <QQuickWindow>
#include <QThreadPool>

#include <memory>

namespace {

const QString kPlaceholder = QStringLiteral(":/qt/qml/Tallyra/Forensics/assets/notimg.png");

// The most a decode of a picture of this size holds: JPEG decodes straight to an eighth of
// each side when asked for a smaller picture; other formats hold the whole picture (PNG's
// scaled reading, for one, expands it to four bytes a pixel first).
qint64 decodeBytes(const QByteArray &format, const QSize &natural)
{
    qint64 width = natural.width();
    qint64 height = natural.height();
    if (format == "jpeg" || format == "jpg") {
        width = (width + 7) / 8;
        height = (height + 7) / 8;
    }
    return width * height * 4;
}

// Runs on a pool thread: touches nothing but its arguments.
ImageThumbnail::Decoded decodeThumbnail(const QString &img, const QString &path, const QSize &box, qreal ratio)
{
    QImage image;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        image = readScaledImage(reader, box);
    } else if (std::optional<QByteArray> bytes = decodeImageText(img)) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        image = readScaledImage(reader, box);
    }
    ImageThumbnail::Decoded out;
    out.placeholder = image.isNull();
    if (out.placeholder) {
        QImageReader reader(kPlaceholder);
        image = readScaledImage(reader, box);
    }
    image.setDevicePixelRatio(ratio);
    out.image = std::move(image);
    return out;
}

} // namespace

QFuture<ImageThumbnail::Decoded> ImageThumbnail::decode(QString img, QString path, QSize box, qreal ratio)
{
    auto promise = std::make_shared<QPromise<ImageThumbnail::Decoded>>();
    QFuture<ImageThumbnail::Decoded> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, img = std::move(img), path = std::move(path), box, ratio] {
        promise->addResult(decodeThumbnail(img, path, box, ratio));
        promise->finish();
    });
    return future;
}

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
    if (!natural.isValid() || decodeBytes(reader.format(), natural) > kMaxThumbnailDecodeBytes)
        return {};
    const bool oversized = natural.width() > box.width() || natural.height() > box.height();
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

// A decode still running ends on its own; its watcher, a child, goes with the item.
ImageThumbnail::~ImageThumbnail() = default;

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
    delete m_pending; // its result, should it still come, is no longer wanted
    m_pending = nullptr;
    if (box.isEmpty()) {
        m_image = {};
        return;
    }

    auto *watcher = new QFutureWatcher<Decoded>(this);
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_pending = nullptr;
        watcher->deleteLater();
        show(watcher->result());
    });
    watcher->setFuture(decode(m_img, m_path, box, ratio));
}

void ImageThumbnail::show(Decoded result)
{
    m_placeholderShown = result.placeholder;
    m_image = std::move(result.image);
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
