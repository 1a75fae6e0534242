#pragma once

#include "httperror.h"

#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <optional>
#include <utility>

// Outcome of one request: either a decoded reply or the transport error.
struct HttpReply {
    int status = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
    // The body read as UTF-8 (a leading byte-order mark skipped, malformed sequences
    // replaced), then by media type: JSON media types with a non-empty body that parses arrive
    // as JSON (isJson), everything else as that text.
    bool isJson = false;
    QJsonValue json;
    QString text;
    std::optional<HttpError> error;

    bool ok() const { return !error.has_value(); }
    // The decoded body as one value: the JSON, or the text as a JSON string.
    QJsonValue body() const { return isJson ? json : QJsonValue(text); }
};
