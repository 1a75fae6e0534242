// The thumbnails' picture text: Base64 or a data URI, decoded and read at the size of its box.

#include "fuzzinput.h"
#include "imagethumbnail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Image format plugins are found through the application object.
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QByteArray> bytes = decodeImageText(QString::fromUtf8(inputBytes(data, size)));
    if (!bytes)
        return 0;
    FUZZ_CHECK(!bytes->isEmpty());
    QByteArray picture = *bytes;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize box(160, 120);
    const QImage image = readScaledImage(reader, box);
    FUZZ_CHECK(image.width() <= box.width() && image.height() <= box.height());
    return 0;
}
