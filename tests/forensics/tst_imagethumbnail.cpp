#include "imagethumbnail.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QtMath>

namespace {

QByteArray encoded(const QSize &size, const char *format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(Qt::color0);
    if (pixels == QImage::Format_RGB32) {
        image.fill(Qt::darkCyan);
        QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::yellow);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Pictures from Base64 text and from files, decoded at the size of their box.
class TestImageThumbnail : public QObject
{
    Q_OBJECT
    QQuickWindow *m_window = nullptr;

    // Shows a 100 x 100 thumbnail and waits for it to decode.
    ImageThumbnail *show(const QString &img, const QString &path = {})
    {
        auto *thumb = new ImageThumbnail(m_window->contentItem());
        thumb->setSize(QSizeF(100, 100));
        QSignalSpy decoded(thumb, &ImageThumbnail::decoded);
        thumb->setImg(img);
        thumb->setPath(path);
        if (!decoded.wait(20000))
            return nullptr;
        return thumb;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_window = new QQuickWindow();
        m_window->resize(300, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanupTestCase() { delete m_window; }

    void decodeText_data()
    {
        QTest::addColumn<QString>("img");
        QTest::addColumn<QByteArray>("bytes"); // empty: nothing decoded

        const QByteArray png = encoded(QSize(8, 4), "PNG");
        const QString base64 = QString::fromLatin1(png.toBase64());
        QTest::newRow("data URI") << "data:image/png;base64," + base64 << png;
        QTest::newRow("data URI other type") << "data:image/jpeg;charset=x;base64," + base64 << png;
        QTest::newRow("bare Base64") << base64 << png;
        QTest::newRow("data URI without base64") << "data:image/png," + base64 << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("not Base64") << "这不是图片!" << QByteArray();
        QTest::newRow("bad character") << base64.left(8) + "*" + base64.mid(8) << QByteArray();
        QTest::newRow("only padding") << "====" << QByteArray();
        // Decodable text that is not a picture decodes here; the thumbnail shows the placeholder.
        QTest::newRow("text as Base64") << "aGVsbG8=" << QByteArray("hello");
    }

    void decodeText()
    {
        QFETCH(QString, img);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> decoded = decodeImageText(img);
        QCOMPARE(decoded.has_value(), !bytes.isEmpty());
        if (decoded)
            QCOMPARE(*decoded, bytes);
    }

    void thumbnail_data()
    {
        QTest::addColumn<QString>("img");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QSize>("size");

        const QString big = QString::fromLatin1(encoded(QSize(2400, 1200), "PNG").toBase64());
        const QString jpeg = QString::fromLatin1(encoded(QSize(3000, 4000), "JPEG").toBase64());
        const QString small = QString::fromLatin1(encoded(QSize(40, 30), "PNG").toBase64());
        QTest::newRow("large PNG, data URI") << "data:image/png;base64," + big << false << QSize(100, 50);
        QTest::newRow("large PNG, bare") << big << false << QSize(100, 50);
        QTest::newRow("large JPEG") << jpeg << false << QSize(75, 100);
        QTest::newRow("small picture keeps its size") << small << false << QSize(40, 30);
        QTest::newRow("empty") << "" << true << QSize();
        QTest::newRow("invalid") << "%%%" << true << QSize();
        QTest::newRow("not a picture") << "aGVsbG8=" << true << QSize();
        QTest::newRow("truncated picture") << big.left(big.size() / 2) << true << QSize();
        // A picture is never decoded whole when that would take more than 64 MiB: 4 KB of PNG
        // can describe 5700 x 5700 pixels (124 MiB at four bytes each).
        const QByteArray tiny = encoded(QSize(5700, 5700), "PNG", QImage::Format_Mono);
        QVERIFY(tiny.size() < 8 * 1024);
        QTest::newRow("5700 x 5700 PNG of 4 KB") << QString::fromLatin1(tiny.toBase64()) << true << QSize();
        // JPEG decodes at an eighth of its size, so a 27-megapixel photo stays within the bound.
        QTest::newRow("27-megapixel JPEG")
            << QString::fromLatin1(encoded(QSize(6000, 4500), "JPEG", QImage::Format_Grayscale8).toBase64()) << false
            << QSize(100, 75);
    }

    void thumbnail()
    {
        QFETCH(QString, img);
        QFETCH(bool, placeholder);
        QFETCH(QSize, size);
        const qreal ratio = m_window->effectiveDevicePixelRatio();
        ImageThumbnail *thumb = show(img);
        QVERIFY(thumb);
        QCOMPARE(thumb->placeholderShown(), placeholder);
        if (!placeholder)
            QCOMPARE(thumb->decodedSize(), (QSizeF(size) * ratio).toSize());
        // Whatever it shows fits the box.
        QVERIFY(thumb->decodedSize().width() <= 100 * ratio);
        QVERIFY(thumb->decodedSize().height() <= 100 * ratio);
        QVERIFY(!thumb->decodedSize().isEmpty());
        delete thumb;
    }

    // The size asked of the reader keeps its decode within 64 MiB: the fit where that does, a
    // smaller JPEG decode where only that does, nothing otherwise.
    void decodeSizeStaysWithinTheBound_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("asked"); // empty: not decoded at all
        QTest::newRow("small picture keeps its size") << QByteArray("png") << QSize(40, 30) << QSize(100, 100) << QSize(40, 30);
        QTest::newRow("PNG fitted") << QByteArray("png") << QSize(2400, 1200) << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("PNG of 4096 x 4096") << QByteArray("png") << QSize(4096, 4096) << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("PNG beyond") << QByteArray("png") << QSize(4097, 4096) << QSize(100, 100) << QSize();
        QTest::newRow("phone photo, thumbnail") << QByteArray("jpeg") << QSize(6000, 4000) << QSize(100, 100) << QSize(100, 66);
        QTest::newRow("phone photo, to a screen") << QByteArray("jpeg") << QSize(6000, 4000) << QSize(1920, 1080) << QSize(1620, 1080);
        QTest::newRow("phone photo, at most 4096") << QByteArray("jpeg") << QSize(6000, 4000) << QSize(4096, 4096) << QSize(4096, 2730);
        // At 3/8 the decode would hold 6000 x 6000 x 4 bytes; at 2/8 it fits.
        QTest::newRow("16000 x 16000 JPEG, smaller than the screen") << QByteArray("jpeg") << QSize(16000, 16000)
                                                                   << QSize(4096, 4096) << QSize(4000, 4000);
        QTest::newRow("32768 x 32768 JPEG, thumbnail") << QByteArray("jpeg") << QSize(32768, 32768) << QSize(100, 100)
                                                       << QSize(100, 100);
        QTest::newRow("32768 x 32768 JPEG, to a screen") << QByteArray("jpeg") << QSize(32768, 32768)
                                                         << QSize(4096, 4096) << QSize(4096, 4096);
        QTest::newRow("JPEG beyond even at an eighth") << QByteArray("jpeg") << QSize(40000, 40000) << QSize(100, 100) << QSize();
        QTest::newRow("no size") << QByteArray("png") << QSize() << QSize(100, 100) << QSize();
    }

    void decodeSizeStaysWithinTheBound()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, natural);
        QFETCH(QSize, box);
        QFETCH(QSize, asked);
        const QSize size = boundedDecodeSize(format, natural, box);
        QCOMPARE(size, asked);
        if (size.isEmpty())
            return;
        QVERIFY(size.width() <= box.width() && size.height() <= box.height());
        // What Qt's JPEG reader decodes for this request: M/8 of each side, M the smallest that
        // still gives the size asked for.
        qint64 width = natural.width();
        qint64 height = natural.height();
        if (format == "jpeg" && size != natural) {
            const double shrink = qMin(double(width) / size.width(), double(height) / size.height());
            const int eighths = qBound(1, qCeil(8 / shrink), 8);
            width = (width * eighths + 7) / 8;
            height = (height * eighths + 7) / 8;
        }
        QVERIFY(width * height * 4 <= kMaxThumbnailDecodeBytes);
    }

    // Pictures are told by their bytes, never by their names.
    void picturesAreToldByTheirBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("picture");
        const QByteArray png = encoded(QSize(8, 4), "PNG");
        QTest::newRow("PNG") << "a.png" << png << true;
        QTest::newRow("JPEG") << "a.jpg" << encoded(QSize(8, 4), "JPEG") << true;
        QTest::newRow("BMP") << "a.bmp" << encoded(QSize(8, 4), "BMP") << true;
        // Qt writes no GIF: the smallest one, of one pixel.
        QTest::newRow("GIF") << "a.gif" << QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==") << true;
        QTest::newRow("PNG named .jpg") << "a.jpg" << png << true;
        QTest::newRow("PNG without a suffix") << "picture" << png << true;
        QTest::newRow("text named .jpg") << "photo.jpg" << QByteArray("notes of the meeting\n") << false;
        QTest::newRow("text named .png") << "photo.png" << QByteArray("P1\n2 2\n0 1 1 0\n") << false;
        QTest::newRow("empty file") << "empty.png" << QByteArray() << false;
        QTest::newRow("PNG signature only") << "cut.png" << png.left(8) << false;
        // A picture, but not of a type taken as evidence.
        QTest::newRow("PPM named .jpg") << "a.jpg" << encoded(QSize(8, 4), "PPM") << false;
    }

    void picturesAreToldByTheirBytes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, picture);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(isSupportedPicture(file.fileName()), picture);
    }

    // A picture too large to decode within the bound says so; one that is not a picture does not.
    void placeholderSaysWhy_data()
    {
        QTest::addColumn<QString>("img");
        QTest::addColumn<QString>("reason");
        QTest::newRow("5700 x 5700 PNG") << QString::fromLatin1(encoded(QSize(5700, 5700), "PNG", QImage::Format_Mono).toBase64())
                                         << QStringLiteral("图片过大，无法预览");
        QTest::newRow("not a picture") << "aGVsbG8=" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void placeholderSaysWhy()
    {
        QFETCH(QString, img);
        QFETCH(QString, reason);
        ImageThumbnail *thumb = show(img);
        QVERIFY(thumb);
        QVERIFY(thumb->placeholderShown());
        QCOMPARE(thumb->placeholderReason(), reason);
        delete thumb;
    }

    void fromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encoded(QSize(1600, 1200), "JPEG"));
        file.close();

        ImageThumbnail *thumb = show({}, path);
        QVERIFY(thumb);
        QVERIFY(!thumb->placeholderShown());
        QCOMPARE(thumb->decodedSize(), (QSizeF(100, 75) * m_window->effectiveDevicePixelRatio()).toSize());
        delete thumb;

        QVERIFY(QFile::remove(path));
        thumb = show({}, path);
        QVERIFY(thumb);
        QVERIFY(thumb->placeholderShown());
        QCOMPARE(thumb->placeholderReason(), QString());
        delete thumb;
    }

    void decodingLeavesTheEventLoop()
    {
        // Laying the item out starts the decode; its result arrives later, through the event loop.
        const QString big = QString::fromLatin1(encoded(QSize(2400, 1200), "PNG").toBase64());
        auto *thumb = new ImageThumbnail(m_window->contentItem());
        thumb->setSize(QSizeF(100, 100));
        QSignalSpy decoded(thumb, &ImageThumbnail::decoded);
        thumb->setImg(big);
        m_window->grabWindow();
        QCOMPARE(decoded.count(), 0);
        QVERIFY(decoded.wait(20000));
        QVERIFY(!thumb->placeholderShown());
        delete thumb;
    }

    void itemGoneBeforeItsDecodeEnds_data()
    {
        QTest::addColumn<bool>("replaced"); // a newer picture replaces the one being decoded
        QTest::newRow("item deleted") << false;
        QTest::newRow("picture replaced, then item deleted") << true;
    }

    void itemGoneBeforeItsDecodeEnds()
    {
        QFETCH(bool, replaced);
        const QString big = QString::fromLatin1(encoded(QSize(3000, 3000), "PNG").toBase64());
        auto *thumb = new ImageThumbnail(m_window->contentItem());
        thumb->setSize(QSizeF(100, 100));
        thumb->setImg(big);
        m_window->grabWindow();
        if (replaced) {
            thumb->setImg(QString::fromLatin1(encoded(QSize(40, 30), "PNG").toBase64()));
            m_window->grabWindow();
        }
        delete thumb;
        // The decodes run to their end and their results go nowhere.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void readerDecodesAtTheRequestedSize()
    {
        // JPEG can decode straight to a smaller size: the full picture is never in memory.
        QByteArray bytes = encoded(QSize(4000, 3000), "JPEG");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QImage image = readScaledImage(reader, QSize(100, 100));
        QCOMPARE(image.size(), QSize(100, 75));
        QCOMPARE(reader.scaledSize(), QSize(100, 75));
    }
};

QTEST_MAIN(TestImageThumbnail)
#include "tst_imagethumbnail.moc"
