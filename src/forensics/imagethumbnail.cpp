#include "imagethumbnail.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtMath>

#include <memory>

namespace {

const QString kPlaceholder = QStringLiteral(":/qt/qml/Tallyra/Forensics/assets/notimg.png");

qint64 pixelBytes(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4;
}

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// Qt's JPEG reader decodes at M/8 of each side, M the smallest of 1 to 8 that still gives the
// size asked for, and scales from there to that size.
int jpegEighths(const QSize &natural, const QSize &asked)
{
    const double shrink = qMin(double(natural.width()) / asked.width(), double(natural.height()) / asked.height());
    return qBound(1, qCeil(8 / shrink), 8);
}

QSize jpegDecodeSize(const QSize &natural, int eighths)
{
    return QSize(int((qint64(natural.width()) * eighths + 7) / 8), int((qint64(natural.height()) * eighths + 7) / 8));
}

// Runs on a pool thread: touches nothing but its arguments.
ImageThumbnail::Decoded decodeThumbnail(const QString &img, const QString &path, const QSize &box, qreal ratio)
{
    PictureRead read;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        read = readPicture(reader, box);
    } else if (std::optional<QByteArray> bytes = decodeImageText(img)) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        read = readPicture(reader, box);
    }
    ImageThumbnail::Decoded out;
    out.placeholder = read.image.isNull();
    out.tooLarge = read.tooLarge;
    out.natural = read.natural;
    if (out.placeholder) {
        QImageReader reader(kPlaceholder);
        read = readPicture(reader, box);
        out.natural = read.natural;
    }
    read.image.setDevicePixelRatio(ratio);
    out.image = std::move(read.image);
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

QSize boundedDecodeSize(const QByteArray &format, const QSize &natural, const QSize &box)
{
    if (natural.isEmpty() || box.isEmpty())
        return {};
    const bool larger = natural.width() > box.width() || natural.height() > box.height();
    const QSize fit = larger ? natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : natural;
    if (!isJpeg(format))
        return pixelBytes(natural) <= kMaxThumbnailDecodeBytes ? fit : QSize();
    // The fit, or failing that the largest smaller decode that stays within the bound. Each
    // size asked for is checked as the reader will work it out, rounding included.
    const int fitEighths = jpegEighths(natural, fit);
    for (int eighths = fitEighths; eighths >= 1; --eighths) {
        const QSize within(int(qint64(natural.width()) * eighths / 8), int(qint64(natural.height()) * eighths / 8));
        const QSize asked
            = eighths == fitEighths ? fit : natural.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (pixelBytes(jpegDecodeSize(natural, jpegEighths(natural, asked))) <= kMaxThumbnailDecodeBytes)
            return asked;
    }
    return {};
}

PictureRead readPicture(QImageReader &reader, const QSize &box)
{
    reader.setAutoTransform(true);
    PictureRead read;
    const QSize natural = reader.size();
    if (!natural.isValid())
        return read;
    // Turned upright, as it is shown.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    read.natural = turned ? natural.transposed() : natural;
    const QSize asked = boundedDecodeSize(reader.format(), natural, turned ? box.transposed() : box);
    if (asked.isEmpty()) {
        read.tooLarge = !box.isEmpty();
        return read;
    }
    if (asked != natural)
        reader.setScaledSize(asked);
    QImage image = reader.read();
    // Readers that ignore the requested size, or report none beforehand.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    read.image = std::move(image);
    return read;
}

bool isSupportedPicture(const QString &path)
{
    static const QByteArrayList kTaken {"bmp", "gif", "jpeg", "png"};
    QImageReader reader(path);
    // A file's name says nothing about what it holds.
    reader.setDecideFormatFromContent(true);
    return kTaken.contains(reader.format()) && reader.size().isValid();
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
    m_tooLarge = result.tooLarge;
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
