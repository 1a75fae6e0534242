/*
 * Builds the service addresses and sends the upload, list and delete requests, each through a
 * client made for that one call. The coroutines take their strings by value, because a caller's
 * references could be gone by the time a suspended one resumes. An upload opens its file before it
 * makes a client, so an unreadable file ends it with an error reply.
 */
#include "asrservice.h"

#include "asrresponseitem.h"
#include "deletelater.h"
#include "feedback.h"
#include "multipartform.h"
#include "uploadlist.h"
#include "urlencoding.h"

#include <QFileInfo>

#include <QUrl>

namespace {

// The client lives as long as its one request and is deleted from the event loop after it.
LaterPtr<DioUtil> clientFor(const QString &token)
{
    return LaterPtr<DioUtil>(new DioUtil(AsrService::clientOptions(token)));
}

} // namespace

namespace AsrService {

QString uploadAddress(const QString &saasBaseUrl, const QString &code)
{
    // The code is appended unencoded, so it has to be plain query text; the language table's codes
    // are digits only.
    return saasBaseUrl + kBasePath + QStringLiteral("/upload?type=") + code;
}

QString listAddress(const QString &saasBaseUrl, qint64 state)
{
    // State 2 gives "state=2", while 3 (kAllStates) leaves a bare "state=".
    const QString value = state == kAllStates ? QString() : QString::number(state);
    return saasBaseUrl + kBasePath + QStringLiteral("/getListData?state=") + value;
}

QString deleteAddress(const QString &saasBaseUrl, const QString &id)
{
    // The id comes from the service's list; encoded, it cannot add parameters or change the path.
    return saasBaseUrl + kBasePath + QStringLiteral("/delRec?id=") + encodeQueryValue(id);
}

DioOptions clientOptions(const QString &token)
{
    DioOptions options;
    options.connectTimeout = std::chrono::milliseconds(15000);
    options.receiveTimeout = std::chrono::milliseconds(30000);
    options.headers = {{QByteArrayLiteral("Authorization"), token.toUtf8()}};
    return options;
}

QCoro::Task<HttpReply> postFile(QString url, QString token, QString type, QString filePath)
{
    MultipartForm form;
    form.addField(QStringLiteral("type"), type);
    form.addFile(QStringLiteral("file"), filePath);
    if (const QString fileError = form.openFiles(); !fileError.isEmpty()) {
        HttpReply failed;
        failed.error
            = HttpError {HttpError::Kind::Cancelled, 0, QStringLiteral("The audio file cannot be read: ") + fileError};
        co_return failed;
    }

    auto dio = clientFor(token);
    // The name passed along is the last path component: "/a/b.mp3" gives "b.mp3".
    co_return co_await sendUpload(dio.get(), QUrl(url), std::move(form), QFileInfo(filePath).fileName());
}

QCoro::Task<HttpReply> get(QString url, QString token, DioUtil::BodyDecoding decoding)
{
    // Held in the coroutine frame, so the client stays alive while the co_await below is
    // suspended.
    auto dio = clientFor(token);
    Feedback *feedback = Feedback::instance();
    feedback->showLoading(Feedback::kDefaultStatus);
    HttpReply reply = co_await dio->get(QUrl(url), decoding);
    // A failed request also arrives here as a reply, so the overlay shown above is taken down in
    // both cases.
    feedback->dismissLoading();
    co_return reply;
}

QCoro::Task<HttpReply> deleteResource(QString url, QString token)
{
    auto dio = clientFor(token);
    co_return co_await dio->deleteResource(QUrl(url));
}

} // namespace AsrService
