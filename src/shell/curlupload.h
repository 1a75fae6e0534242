#pragma once

#include "dioutil.h"

#include <QCoroTask>
#include <QUrl>

// A multipart/form-data POST over libcurl, driven from the event loop of the calling thread.
// Qt's HTTP layer sends a request a second time on its own when the connection closes after the
// body went out and before the reply; an upload must reach the server at most once. Here every
// upload has a connection of its own that is never reused, so nothing can be sent again.
// Limits, headers and proxy are those of the calling client; failures are the same HttpError
// kinds, and the reply body is decoded exactly as for every other request.
QCoro::Task<HttpReply> curlUpload(QUrl url, DioOptions options, MultipartForm form, DioUtil::Progress onUploadProgress);
