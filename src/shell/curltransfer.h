#pragma once

#include "dioutil.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QUrl>

#include <optional>

// One request as the HTTP client sends it.
struct CurlRequest {
    QByteArray method = QByteArrayLiteral("GET"); // "GET", "POST" or "DELETE"
    QUrl url;
    DioOptions options;
    QByteArray contentType;            // the "Content-Type" header; empty: none is sent
    QByteArray body;                   // bytes sent as they are (a JSON text)
    std::optional<MultipartForm> form; // or a multipart body, whose content type curl writes
    DioUtil::Progress onUploadProgress; // body bytes sent, of the body's length
    QPointer<TransferCancel> cancel;    // stops the request at once, closing its connection
};

// Sends one request over libcurl, driven from the event loop of the calling thread, and
// completes with the reply (its body left encoded, see HttpReply::encodedBody) or the error.
// Every request goes out at most once: it has a connection of its own that is never reused,
// and libcurl resends only on a reused connection (or on an HTTP/2 stream the server refused,
// and HTTP/2 is never asked for). Qt's HTTP layer, by contrast, sends a request again on its
// own when the connection closes before the reply.
QCoro::Task<HttpReply> curlTransfer(CurlRequest request);
