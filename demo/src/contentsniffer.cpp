/*
 * Recognises audio and picture formats by comparing leading bytes with fixed signatures, and works
 * out the playing time of a WAVE file from its chunks. The two format checks share startsAt() and
 * look at bytes already in memory, while waveDuration() opens the file itself. Input that matches
 * nothing gives an empty string, or -1 for the duration.
 */
#include "contentsniffer.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace demo {

namespace {
// The length is passed in because a signature may hold zero bytes, as the WMA one does, and a C
// string would end there. Input too short for the signature does not match.
bool startsAt(const QByteArray &head, int offset, const char *magic, int length)
{
    return head.size() >= offset + length && head.mid(offset, length) == QByteArray(magic, length);
}

// Plain char may be signed; 0xFF would then read as -1 and fail the comparisons below. The caller
// checks the size first.
unsigned char byteAt(const QByteArray &head, int i)
{
    return static_cast<unsigned char>(head.at(i));
}

// MPEG audio and ADTS (AAC) frames both begin with 11 set sync bits.
QString frameFormat(const QByteArray &head)
{
    if (head.size() < 4 || byteAt(head, 0) != 0xFF || (byteAt(head, 1) & 0xE0) != 0xE0)
        return {};
    // The mask keeps four sync bits and the two layer bits, which are zero in ADTS: 0xF1 gives
    // 0xF0 and is AAC, 0xFB gives 0xF2 and goes on to the MPEG checks.
    if ((byteAt(head, 1) & 0xF6) == 0xF0)
        return QStringLiteral("aac");
    const int version = (byteAt(head, 1) >> 3) & 0x3;
    const int layer = (byteAt(head, 1) >> 1) & 0x3;
    const int bitrate = byteAt(head, 2) >> 4;
    const int sampleRate = (byteAt(head, 2) >> 2) & 0x3;
    // Reserved field values rule out chance matches. FF FB 90 has version 3, layer 1, bitrate 9
    // and sample rate 0, so it passes.
    if (version == 1 || layer == 0 || bitrate == 0xF || sampleRate == 0x3)
        return {};
    return QStringLiteral("mp3");
}
} // namespace

QString audioFormat(const QByteArray &head)
{
    if ((startsAt(head, 0, "RIFF", 4) || startsAt(head, 0, "RF64", 4)) && startsAt(head, 8, "WAVE", 4))
        return QStringLiteral("wav");
    if (startsAt(head, 0, "ID3", 3))
        return QStringLiteral("mp3");
    if (startsAt(head, 0, "fLaC", 4))
        return QStringLiteral("flac");
    if (startsAt(head, 0, "OggS", 4))
        return QStringLiteral("ogg");
    if (startsAt(head, 0, "#!AMR", 5))
        return QStringLiteral("amr");
    if (startsAt(head, 4, "ftyp", 4))
        return QStringLiteral("m4a");
    if (startsAt(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16))
        return QStringLiteral("wma");
    if (startsAt(head, 0, "FORM", 4) && (startsAt(head, 8, "AIFF", 4) || startsAt(head, 8, "AIFC", 4)))
        return QStringLiteral("aiff");
    // Tried last, because a few header bits are weaker evidence than the signatures above.
    return frameFormat(head);
}

QString imageMediaType(const QByteArray &head)
{
    if (startsAt(head, 0, "\x89PNG\r\n\x1A\n", 8))
        return QStringLiteral("image/png");
    if (startsAt(head, 0, "\xFF\xD8\xFF", 3))
        return QStringLiteral("image/jpeg");
    if (startsAt(head, 0, "GIF87a", 6) || startsAt(head, 0, "GIF89a", 6))
        return QStringLiteral("image/gif");
    // Two letters prove little, so there must also be room for the 14-byte BMP file header.
    if (startsAt(head, 0, "BM", 2) && head.size() >= 14)
        return QStringLiteral("image/bmp");
    if (startsAt(head, 0, "RIFF", 4) && startsAt(head, 8, "WEBP", 4))
        return QStringLiteral("image/webp");
    return {};
}

double waveDuration(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(12).mid(8) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length of the samples.
    for (int guard = 0; guard < 64; ++guard) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("fmt ")) {
            const QByteArray format = file.read(size);
            if (format.size() < 12)
                return -1;
            byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
            // Chunks start at even offsets; an odd-sized one is followed by a pad byte its size
            // does not count.
            if (size % 2)
                file.read(1);
        } else if (header.startsWith("data")) {
            // Streaming writers leave the length open; the file's end tells then.
            const qint64 length = std::min<qint64>(size, file.size() - file.pos());
            // With 176400 bytes per second, 352800 bytes of samples last 2 seconds. A "data" chunk
            // that comes before "fmt " leaves the rate at 0 and gives -1.
            return byteRate > 0 ? double(length) / byteRate : -1;
        } else if (!file.seek(file.pos() + size + (size % 2))) {
            return -1;
        }
    }
    return -1;
}

} // namespace demo
