#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QImageReader;
template<typename T> class QFutureWatcher;
template<typename T> class QFuture;

// The bytes of a picture sent as text: bare Base64, or a data URI ("data:image/...") with
// its Base64 after ";base64,". Nothing for empty text, a data URI without Base64 content
// or text that is not Base64.
std::optional<QByteArray> decodeImageText(const QString &img);

// No picture is decoded whose decode would hold more than this: width x height x 4 bytes of
// what the reader decodes before any scaling (JPEG decodes straight to a reduced size). A
// picture from elsewhere may describe far more pixels than its bytes suggest.
constexpr qint64 kMaxThumbnailDecodeBytes = 64 * 1024 * 1024;

// Shown in place of a picture that cannot be decoded within the bound above.
inline const QString kTooLargeText = QStringLiteral("图片过大，无法预览");

// The size to ask a reader of format for, so that a picture of natural size comes out fitting
// box (proportions kept; a smaller picture keeps its size) and its decode stays within the
// bound; smaller than that fit when only a smaller decode stays within it (JPEG); empty when
// no size does.
QSize boundedDecodeSize(const QByteArray &format, const QSize &natural, const QSize &box);

// One picture read from a reader.
struct PictureRead {
    QImage image;          // null when it cannot be shown
    QSize natural;         // its own size in pixels, upright; empty when the header gives none
    bool tooLarge = false; // it has a size, but no decode of it stays within the bound
};

// Reads a picture scaled down to fit box, with boundedDecodeSize. The size comes from the
// header first: a picture without one, or beyond the bound, is not decoded.
PictureRead readPicture(QImageReader &reader, const QSize &box);
inline QImage readScaledImage(QImageReader &reader, const QSize &box) { return readPicture(reader, box).image; }

// Whether the file holds a picture of a type the client takes as evidence (BMP, GIF, JPEG or
// PNG), judged by its bytes, never by its name, and with a header that gives its size.
bool isSupportedPicture(const QString &path);

class ImageThumbnail;

// A picture decoded at the size it is shown, never kept at full resolution. It shows the
// picture from img (Base64 text) or, when path is set, from that file; empty, undecodable,
// oversized or non-picture input shows the placeholder "assets/notimg.png", and
// placeholderReason says why where the user can do something with it (a picture too large to
// preview is still a picture, and is still submitted). Decoding runs on the thread pool; the
// newest request's result is shown when it arrives.
class ImageThumbnail : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString img READ img WRITE setImg NOTIFY imgChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY decoded)
    Q_PROPERTY(QSize decodedSize READ decodedSize NOTIFY decoded)
    // "" or kTooLargeText.
    Q_PROPERTY(QString placeholderReason READ placeholderReason NOTIFY decoded)
public:
    explicit ImageThumbnail(QQuickItem *parent = nullptr);
    ~ImageThumbnail() override;

    QString img() const { return m_img; }
    void setImg(const QString &img);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool placeholderShown() const { return m_placeholderShown; }
    QSize decodedSize() const { return m_image.size(); }
    QString placeholderReason() const { return m_tooLarge ? kTooLargeText : QString(); }

    void paint(QPainter *painter) override;

    // One decode's outcome.
    struct Decoded {
        QImage image;
        bool placeholder = true;
        bool tooLarge = false;
        QSize natural; // of the picture, or of the placeholder shown instead
    };

    // Decodes on the thread pool the picture from img (Base64 text) or, when path is set, from
    // that file, scaled down to fit box at this device pixel ratio, with the bounds above; the
    // placeholder for what cannot be shown.
    static QFuture<Decoded> decode(QString img, QString path, QSize box, qreal ratio);

Q_SIGNALS:
    void imgChanged();
    void pathChanged();
    void decoded();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void invalidate();
    void show(Decoded result);

    QString m_img;
    QString m_path;
    QImage m_image;
    QSize m_decodedFor;
    bool m_placeholderShown = false;
    bool m_tooLarge = false;
    bool m_stale = true;
    // The decode in flight; a newer one replaces it and the older result is dropped.
    QFutureWatcher<Decoded> *m_pending = nullptr;
};
