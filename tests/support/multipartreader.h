/*
 * Takes the boundary from the content type, then walks the body from delimiter to delimiter,
 * adding one part per round until the closing one. A break found in the structure discards the
 * parts gathered so far, so the caller gets an empty list rather than a partial form.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// A multipart/form-data body split into its parts, as a server reads it (RFC 7578).
struct ReceivedPart {
    QList<std::pair<QByteArray, QByteArray>> headers; // names lower-cased
    QByteArray body;

    // The first match wins; a missing header and one with an empty value both come back empty.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    // A parameter of Content-Disposition, quotes removed ("name", "filename").
    QByteArray dispositionParameter(const QByteArray &parameter) const
    {
        const QByteArray disposition = header("content-disposition");
        // The leading "; " keeps a search for name from matching inside filename.
        const QByteArray key = "; " + parameter + "=\"";
        const qsizetype start = disposition.indexOf(key);
        if (start < 0)
            return {};
        const qsizetype from = start + key.size();
        return disposition.mid(from, disposition.indexOf('"', from) - from);
    }
};

// contentType: the request's "Content-Type" value carrying the boundary.
// Parts of body, or an empty list when the body is not well formed multipart/form-data.
inline QList<ReceivedPart> readMultipart(const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray marker = "boundary=";
    const qsizetype at = contentType.indexOf(marker);
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + marker.size());
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;

    QList<ReceivedPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    // The body must open with the delimiter: text before it is refused, as is a body without one.
    if (pos != 0)
        return {};
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return {};
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            return {};
        ReceivedPart part;
        const QList<QByteArray> lines = body.mid(pos, headerEnd - pos).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        // With headerEnd at 50 and next at 60, the body is the 6 bytes from 54 to 59; the CRLF
        // before the delimiter is not part of it.
        part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        // Steps over that CRLF, so pos is on a delimiter again, as the top of the loop expects.
        pos = next + 2;
    }
}
