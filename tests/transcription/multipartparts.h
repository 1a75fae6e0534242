/*
 * Splits a multipart/form-data body into its parts, each with its header pairs and raw bytes, by
 * walking from one boundary delimiter to the next. The walk is strict: a body that does not begin
 * with the delimiter, or breaks off before the closing one, yields an empty list rather than the
 * parts read so far.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// A multipart/form-data body taken apart the way a server reads it (RFC 7578).
struct ReceivedPart {
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray content;

    // The first header of that name wins, whatever its letter case; an absent one gives an empty
    // array.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// contentType: the request's "Content-Type" value carrying the boundary.
// Returns no parts when the body is not well formed.
inline QList<ReceivedPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;

    QList<ReceivedPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    if (pos != 0)
        return {};
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return {};
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        // The CRLF before a delimiter belongs to the delimiter, so searching for both together
        // keeps it out of the part's content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            return {};
        ReceivedPart part;
        for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon > 0)
                part.headers.append({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed()});
        }
        part.content = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over that CRLF, since the loop's start expects pos on the delimiter itself.
        pos = next + 2;
    }
}
