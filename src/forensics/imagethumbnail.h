#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QImageReader;

// The bytes of a picture sent as text: bare Base64, or a data URI ("data:image/...") with
// its Base64 after ";base64,". Nothing for empty text, a data URI without Base64 content
// or text that is not Base64.
std::optional<QByteArray> decodeImageText(const QString &img);

// Reads a picture scaled down to fit box (proportions kept; smaller pictures keep their size).
// Formats that can decode at a smaller size do so, so a large picture is never held whole.
QImage readScaledImage(QImageReader &reader, const QSize &box);

// A picture decoded at the size it is shown, never kept at full resolution. It shows the
// picture from img (Base64 text) or, when path is set, from that file; empty, undecodable or
// non-picture input shows the placeholder "assets/notimg.png".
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

    QString img() const { return m_img; }
    void setImg(const QString &img);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool placeholderShown() const { return m_placeholderShown; }
    QSize decodedSize() const { return m_image.size(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imgChanged();
    void pathChanged();
    void decoded();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void invalidate();

    QString m_img;
    QString m_path;
    QImage m_image;
    QSize m_decodedFor;
    bool m_placeholderShown = false;
    bool m_stale = true;
};
