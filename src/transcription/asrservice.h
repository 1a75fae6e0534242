#pragma once

#include "dioutil.h"
#include "httpreply.h"

#include <QCoroTask>
#include <QString>

// The transcription service's three requests. Each request gets a client of its own whose
// "Authorization" header is the bare access token; replies and failures reach the caller as
// HttpReply, and nothing is shown here apart from the loading overlay.
namespace AsrService {

inline const QString kBasePath = QStringLiteral("/api/asr");

// saasBaseUrl + "/api/asr/upload?type=" + code
QString uploadAddress(const QString &saasBaseUrl, const QString &code);
// saasBaseUrl + "/api/asr/getListData?state=" + state; nothing follows "state=" for all states.
QString listAddress(const QString &saasBaseUrl, qint64 state);
// saasBaseUrl + "/api/asr/delRec?id=" + the id percent-encoded as a query value.
QString deleteAddress(const QString &saasBaseUrl, const QString &id);

// 15 s to connect, 30 s for reply data, "Authorization" = token.
DioOptions clientOptions(const QString &token);

// Multipart upload: the field "type" = type, then the file part "file" streamed from filePath.
// The overlay shows "正在提交数据，请稍候..." and the upload's line (the file's name, its progress
// and "取消") while the bytes go out; one the user cancels fails as HttpError::Kind::Cancelled.
// A file that cannot be opened fails at once (HttpError::Kind::Cancelled): no request, no overlay.
QCoro::Task<HttpReply> postFile(QString url, QString token, QString type, QString filePath);
// GET under the overlay "正在获取数据，请稍候...".
QCoro::Task<HttpReply> get(
    QString url, QString token, DioUtil::BodyDecoding decoding = DioUtil::BodyDecoding::OnArrival);
// DELETE without a body and without an overlay.
QCoro::Task<HttpReply> deleteResource(QString url, QString token);

} // namespace AsrService
