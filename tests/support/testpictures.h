#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A small real picture's bytes: evidence and thumbnails are taken by what their bytes hold.
inline QByteArray pictureBytes(QSize size = {4, 3}, QColor fill = Qt::darkCyan, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
