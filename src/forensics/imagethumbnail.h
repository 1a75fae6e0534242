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

// No picture is decoded whose decode would hold more than this: width x height x 4 bytes, or
// an eighth of each side for JPEG, which decodes at a reduced size. A picture from elsewhere
// may describe far more pixels than its bytes suggest.
constexpr qint64 kMaxThumbnailDecodeBytes = 64 * 1024 * 1024;

// Reads a picture scaled down to fit box (proportions kept; smaller pictures keep their size).
// The size comes from the header first: a picture without one, or beyond the bound above,
// reads as null. Formats that can decode at a smaller size do so.
QImage readScaledImage(QImageReader &reader, const QSize &box);

class ImageThumbnail;

// A picture decoded at the size it is shown, never kept at full resolution. It shows the
// picture from img (Base64 text) or, when path is set, from that file; empty, undecodable,
// oversized or non-picture input shows the placeholder "assets/notimg.png". Decoding runs on
// the thread pool; the newest request's result is shown when it arrives.
class ImageThumbnail : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString img READ img WRITE setImg NOTIFY imgChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY decoded)
    Q_PROPERTY(QSize decodedSize READ decodedSize NOTIFY decoded)
public:
    explicit ImageThumbnail(QQuickItem *parent = nullptr);
    ~ImageThumbnail() override;

    QString img() const { return m_img; }
    void setImg(const QString &img);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool placeholderShown() const { return m_placeholderShown; }
    QSize decodedSize() const { return m_image.size(); }

    void paint(QPainter *painter) override;

    // One decode's outcome.
    struct Decoded {
        QImage image;
        bool placeholder = true;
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
    bool m_stale = true;
    // The decode in flight; a newer one replaces it and the older result is dropped.
    QFutureWatcher<Decoded> *m_pending = nullptr;
};
