/*
 * Serves login, the project list and evidence upload for the audit platform under a configurable
 * path prefix. There is no session: each request carries the username and password, which
 * PlatformStore checks anew. login() and getList() take them from the query through authorize(),
 * while putFiles() finds them among the form parts. The store owns projects and drafts; this class
 * checks input and turns the store's results into replies.
 */
#include "auditplatform.h"

#include "contentsniffer.h"
#include "formupload.h"
#include "replies.h"
#include "requestbody.h"

#include <QFileInfo>

namespace demo {

namespace {
constexpr std::size_t kMaxPictures = 50;
constexpr qint64 kMaxStatementBytes = 1024 * 1024;
constexpr int kMaxCaptionLength = 255;

QJsonObject success(const QString &message)
{
    return {{QStringLiteral("code"), 200}, {QStringLiteral("msg"), message}};
}
} // namespace

AuditPlatform::AuditPlatform(PlatformStore &store, std::string prefix)
    : store_(store)
    , prefix_(std::move(prefix))
{
}

void AuditPlatform::registerRoutes(Routes &routes)
{
    // The prefix is joined to the path as is, so it has to bring its own leading slash and no
    // trailing one. The handlers capture this, which must outlive the routes.
    routes.get(prefix_ + "/login", [this](const httplib::Request &req, httplib::Response &res) {
        login(req, res);
    });
    routes.get(prefix_ + "/getlist", [this](const httplib::Request &req, httplib::Response &res) {
        getList(req, res);
    });
    routes.post(prefix_ + "/putfiles", [this](const httplib::Request &req, httplib::Response &res,
                                              const httplib::ContentReader &reader) {
        putFiles(req, res, reader);
    });
}

bool AuditPlatform::authorize(const httplib::Request &req, httplib::Response &res) const
{
    // Only absence gives 400; an empty value that is present goes on to the account check. On
    // false the reply is already written.
    if (!req.has_param("username") || !req.has_param("password")) {
        replyError(res, 400, QStringLiteral("缺少参数 username 或 password"));
        return false;
    }
    if (!store_.checkAccount(QString::fromStdString(req.get_param_value("username")),
                             QString::fromStdString(req.get_param_value("password")))) {
        replyError(res, 401, QStringLiteral("用户名或密码错误"));
        return false;
    }
    return true;
}

void AuditPlatform::login(const httplib::Request &req, httplib::Response &res) const
{
    if (authorize(req, res))
        replyJson(res, success(QStringLiteral("login success")));
}

void AuditPlatform::getList(const httplib::Request &req, httplib::Response &res) const
{
    if (!authorize(req, res))
        return;
    QJsonObject reply = success(QStringLiteral("success"));
    reply.insert(QStringLiteral("data"), store_.projectList());
    replyJson(res, reply);
}

void AuditPlatform::putFiles(const httplib::Request &req, httplib::Response &res,
                             const httplib::ContentReader &reader)
{
    FormUpload form(store_.evidenceFolder(), {"username", "password", "draftid", "factstatement"},
                    {.maxFileBytes = qint64(kMaxUploadFileBytes),
                     .maxTextBytes = kMaxStatementBytes,
                     .maxFiles = kMaxPictures});
    // The credentials are parts of the form, so the body has to be read before the account can be
    // checked. read() gives 0 on success, otherwise the HTTP status to answer with.
    if (const int status = form.read(req, res, reader)) {
        replyError(res, status, form.errorText());
        return;
    }
    // The first part that is missing is named in the reply.
    for (const char *part : {"username", "password", "draftid", "factstatement"}) {
        if (!form.hasText(part)) {
            replyError(res, 400, QStringLiteral("表单缺少 %1").arg(QLatin1String(part)));
            return;
        }
    }
    if (!store_.checkAccount(form.text("username"), form.text("password"))) {
        replyError(res, 401, QStringLiteral("用户名或密码错误"));
        return;
    }
    std::vector<NewEvidence> evidence;
    for (const UploadedFile &file : form.files()) {
        // A picture's caption travels as the name of its form part, cut to 255 characters.
        const QString caption = QString::fromStdString(file.partName).left(kMaxCaptionLength);
        // Judged by content. One file that is not an image turns down the whole submission,
        // because submit() runs only after the loop.
        if (imageMediaType(file.head).isEmpty()) {
            replyError(res, 400, QStringLiteral("文件“%1”不是图片").arg(caption));
            return;
        }
        // The store gets the bare file name, without the folder. With no files the list stays
        // empty and the submission still goes ahead.
        evidence.push_back({caption, QFileInfo(file.storedPath).fileName()});
    }
    switch (store_.submit(form.text("draftid"), form.text("factstatement"), evidence)) {
    case PlatformStore::Submission::UnknownDraft:
        replyError(res, 404, QStringLiteral("底稿不存在"));
        return;
    case PlatformStore::Submission::Failed:
        replyError(res, 500, QStringLiteral("提交保存失败"));
        return;
    case PlatformStore::Submission::Stored: {
        // The pictures are kept only after the store has recorded them; every other way out skips
        // this call.
        form.keepFiles();
        QJsonObject reply = success(QStringLiteral("success"));
        reply.insert(QStringLiteral("data"),
                     QJsonObject{{QStringLiteral("draftid"), form.text("draftid")},
                                 {QStringLiteral("evidenceCount"), qint64(evidence.size())}});
        replyJson(res, reply);
        return;
    }
    }
}

} // namespace demo
