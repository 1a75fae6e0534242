#pragma once

#include "httperror.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One header line of a reply: name and value as they arrived.
using HttpHeader = std::pair<QByteArray, QByteArray>;

// Outcome of one request: either a decoded reply or the transport error.
struct HttpReply {
    int status = 0;
    QList<HttpHeader> headers;
    // The body read as UTF-8 (a leading byte-order mark skipped, malformed sequences
    // replaced), then by media type: JSON media types with a non-empty body that parses arrive
    // as JSON (isJson), everything else as that text.
    bool isJson = false;
    QJsonValue json;
    QString text;
    std::optional<HttpError> error;
    // The body as it arrived and its "Content-Type", until decodeReplyBody turns them into the
    // fields above. The HTTP client decodes at once unless the caller asked to do it itself
    // (a large body is then decoded on a worker thread, not on the event loop).
    QByteArray encodedBody;
    QByteArray contentType;

    bool ok() const { return !error.has_value(); }
    // The decoded body as one value: the JSON, or the text as a JSON string.
    QJsonValue body() const { return isJson ? json : QJsonValue(text); }
};

// Decodes reply.encodedBody into isJson/json/text by the HTTP client's one rule (see
// decodeReplyBody in dioutil.h) and drops the bytes. Safe on any thread.
void decodeReplyBody(HttpReply &reply);
