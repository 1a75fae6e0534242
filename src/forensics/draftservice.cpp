/*
 * Builds the platform's URLs and makes two calls with them: an account check by GET and an upload
 * as a multipart form. Both calls are coroutines that take their texts by value, since the
 * caller's own may be gone when they resume. Failed requests come back in the result, as false or
 * as a FactResult without a reply.
 */
#include "draftservice.h"

#include <dioutil.h>
#include <feedback.h>
#include <multipartform.h>
#include <uploadlist.h>
#include <urlencoding.h>

#include <QJsonObject>

QUrl platformUrl(const QString &host, const QString &endpoint)
{
    // No separator is added, so the endpoint must bring its own leading slash.
    return QUrl(host + endpoint);
}

QUrl accountUrl(const QString &host, const QString &endpoint, const QString &user, const QString &password)
{
    // Without the encoding, a password such as a&b would end at a and start another parameter.
    return QUrl(host + endpoint + QStringLiteral("?username=") + encodeQueryValue(user) + QStringLiteral("&password=")
                + encodeQueryValue(password));
}

QCoro::Task<bool> draftLogin(QString host, QString user, QString password, DioUtil *dio)
{
    if (!dio)
        dio = DioUtil::getInstance();
    Feedback::instance()->showLoading(Feedback::kDefaultStatus);
    const HttpReply reply = co_await dio->get(accountUrl(host, QStringLiteral("/login"), user, password));
    Feedback::instance()->dismissLoading();
    if (!reply.ok())
        co_return false;
    const QJsonValue body = reply.body();
    // A successful request is not enough: the text must match exactly, and a missing "msg"
    // compares unequal.
    co_return body.isObject() && body.toObject().value(QLatin1String("msg")) == QJsonValue(QStringLiteral("login success"));
}

QCoro::Task<FactResult> putFact(QString host, QString user, QString password, QString draftid,
                                QString factstatement, QList<NewImageItem> items, QString uploadName,
                                DioUtil *dio)
{
    if (!dio)
        dio = DioUtil::getInstance();
    Feedback *feedback = Feedback::instance();

    MultipartForm form;
    form.addField(QStringLiteral("username"), user);
    form.addField(QStringLiteral("password"), password);
    form.addField(QStringLiteral("draftid"), draftid);
    form.addField(QStringLiteral("factstatement"), factstatement);
    for (const NewImageItem &item : std::as_const(items))
        form.addFile(item.name, item.path);
    // A picked file that has gone away fails the call before anything is shown or sent.
    if (const QString error = form.openFiles(); !error.isEmpty()) {
        feedback->dismissLoading();
        co_return FactResult{std::nullopt, error, std::nullopt};
    }

    const HttpReply reply
        = co_await sendUpload(dio, platformUrl(host, QStringLiteral("/putfiles")), std::move(form), uploadName);
    // Filling transport sets this apart from a file that could not be opened, where it stays
    // empty; DraftViewState::submitSequence() alerts the user only when it is set.
    if (!reply.ok())
        co_return FactResult{std::nullopt, reply.error->message, reply.error};
    co_return FactResult{reply, {}, std::nullopt};
}
