/*
 * Serves the HTTP routes for uploading audio, listing and deleting tasks, and showing a result
 * page. Upload, list and delete resolve the request's token through authorize() and then work only
 * with that account's tasks, while the result page is reached by task id alone. An upload is
 * written to the store's folder by FormUpload, described as an AsrTask and added to the store.
 * Nothing is recognised here: a task's state follows from its format and the clock.
 */
#include "asrservice.h"

#include "asrlanguages.h"
#include "contentsniffer.h"
#include "formupload.h"
#include "replies.h"
#include "requestbody.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>

namespace demo {

namespace {
constexpr int kMaxFileNameLength = 255;

QString param(const httplib::Request &req, const char *name)
{
    return QString::fromStdString(req.get_param_value(name));
}

// A negative duration means that the length is unknown. 128 kbit/s is 16000 bytes per second, so
// 480000 bytes are shown as 30 seconds, and a file under 16000 bytes as 1 instead of 0.
QString durationText(const AsrTask &task)
{
    if (task.duration >= 0)
        return QStringLiteral("%1 秒").arg(task.duration, 0, 'f', 1);
    // Without a readable header, estimate from the size at a common 128 kbit/s.
    return QStringLiteral("约 %1 秒（按文件大小估算）").arg(qMax<qint64>(1, task.size / 16000));
}
} // namespace

AsrService::AsrService(AccountStore &accounts, AsrTaskStore &tasks, QString baseUrl)
    : accounts_(accounts)
    , tasks_(tasks)
    , baseUrl_(std::move(baseUrl))
{
}

void AsrService::registerRoutes(Routes &routes)
{
    // The handlers capture this, so the service must live as long as the routes can be called.
    routes.post("/api/asr/upload", [this](const httplib::Request &req, httplib::Response &res,
                                          const httplib::ContentReader &reader) {
        upload(req, res, reader);
    });
    routes.get("/api/asr/getListData", [this](const httplib::Request &req, httplib::Response &res) {
        list(req, res);
    });
    routes.del("/api/asr/delRec", [this](const httplib::Request &req, httplib::Response &res,
                                         const httplib::ContentReader &reader) {
        remove(req, res, reader);
    });
    // The pattern matches the ids that upload() makes: QUuid::Id128 gives 32 lowercase hex digits
    // without dashes. The group becomes req.matches[1].
    routes.get("/api/asr/result/([0-9a-f]{32})",
               [this](const httplib::Request &req, httplib::Response &res) {
                   resultDocument(req, res);
               });
}

// When this returns nullopt the error reply is already written, so callers just return. A token
// without a valid account gives 401, a disabled account 403.
std::optional<CloudAccount> AsrService::authorize(const httplib::Request &req,
                                                  httplib::Response &res) const
{
    QString token = QString::fromStdString(req.get_header_value("Authorization")).trimmed();
    // The scheme is optional and its case does not matter: "bearer abc" and "abc" both give the
    // token "abc".
    if (token.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        token = token.mid(7).trimmed();
    const std::optional<CloudAccount> account = accounts_.accountForToken(token);
    if (!account) {
        replyError(res, 401, QStringLiteral("访问令牌无效或已过期"));
        return std::nullopt;
    }
    if (!account->enabled) {
        replyError(res, 403, QStringLiteral("账号已被禁用"));
        return std::nullopt;
    }
    return account;
}

void AsrService::upload(const httplib::Request &req, httplib::Response &res,
                        const httplib::ContentReader &reader)
{
    const std::optional<CloudAccount> account = authorize(req, res);
    const QString type = param(req, "type");
    // Token and language come from the header and the address, so a bad request is turned down
    // before any file is stored. The body is still unread here and is drained before returning.
    // Without an account authorize() has already replied, so only the language error is answered
    // here.
    if (!account || asrLanguageName(type).isEmpty()) {
        drainBody(req, res, reader);
        if (account)
            replyError(res, 400, QStringLiteral("参数 type 不是可用的识别语言"));
        return;
    }

    // The file goes straight into the task store's folder, where a later delete looks for it.
    FormUpload form(tasks_.filesFolder(), {"type"},
                    {.maxFileBytes = qint64(kMaxUploadFileBytes), .maxTextBytes = 64, .maxFiles = 1});
    if (const int status = form.read(req, res, reader)) {
        replyError(res, status, form.errorText());
        return;
    }
    const auto file = std::find_if(form.files().begin(), form.files().end(),
                                   [](const UploadedFile &f) { return f.partName == "file"; });
    if (!form.hasText("type") || file == form.files().end()) {
        replyError(res, 400, QStringLiteral("表单须包含 type 和 file 两部分"));
        return;
    }
    // The address value passed the language check above, so equality vouches for the form's value
    // too.
    if (form.text("type") != type) {
        replyError(res, 400, QStringLiteral("表单中的 type 与地址中的不一致"));
        return;
    }

    AsrTask task;
    task.id = QUuid::createUuid().toString(QUuid::Id128);
    task.account = account->username;
    task.fileName = file->fileName.left(kMaxFileNameLength);
    // Only the bare name is kept, because AsrTaskStore::remove() puts the folder in front of it
    // again.
    task.storedFile = QFileInfo(file->storedPath).fileName();
    // Cannot fail: the codes accepted by asrLanguageName() are all digits. resultDocument() turns
    // the number back into the code, as 110 into "110".
    task.language = type.toLongLong();
    task.startTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The format is found from the content, not from the file name. An empty result does not fail
    // the upload; the task is stored and later shows as failed.
    task.format = audioFormat(file->head);
    task.size = file->size;
    // Only WAV files are measured; for other formats -1 makes durationText() estimate from the
    // size.
    task.duration = task.format == QLatin1String("wav") ? waveDuration(file->storedPath) : -1;
    if (const QString error = tasks_.add(task); !error.isEmpty()) {
        replyError(res, 500, QStringLiteral("任务保存失败"));
        return;
    }
    // Called only once the task list is saved, so that a file is kept only when a task refers to
    // it. The error returns above skip it.
    form.keepFiles();
    replyJson(res, {{QStringLiteral("success"), true},
                    {QStringLiteral("code"), 200},
                    {QStringLiteral("msg"), QStringLiteral("上传成功")},
                    {QStringLiteral("data"),
                     QJsonObject{{QStringLiteral("id"), task.id}, {QStringLiteral("state"), 1}}}});
}

void AsrService::list(const httplib::Request &req, httplib::Response &res) const
{
    const std::optional<CloudAccount> account = authorize(req, res);
    if (!account)
        return;
    const QString stateText = param(req, "state");
    // Empty means every state.
    bool ok = true;
    // -1 stands for no filter. A client cannot send it, since a given value must lie between 0 and
    // 2.
    const int wanted = stateText.isEmpty() ? -1 : stateText.toInt(&ok);
    if (!stateText.isEmpty() && (!ok || wanted < 0 || wanted > 2)) {
        replyError(res, 400, QStringLiteral("参数 state 须为空或 0、1、2"));
        return;
    }

    std::vector<AsrTask> tasks = tasks_.tasksOf(account->username);
    // Newest first. The times share one fixed-width format, so comparing them as text compares
    // them as times. Tasks started in the same second keep the store's order.
    std::stable_sort(tasks.begin(), tasks.end(), [](const AsrTask &a, const AsrTask &b) {
        return a.startTime > b.startTime;
    });
    // One reading of the clock serves the whole list, so all rows are judged at the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QJsonArray items;
    for (const AsrTask &task : tasks) {
        const int state = AsrTaskStore::stateOf(task, now);
        if (wanted != -1 && state != wanted)
            continue;
        // "ossNoneWord" carries the result address only for finished tasks and is empty otherwise,
        // in step with resultDocument(), which answers 404 for the other states.
        items.append(QJsonObject{
            {QStringLiteral("id"), task.id},
            {QStringLiteral("fileName"), task.fileName},
            {QStringLiteral("language"), task.language},
            {QStringLiteral("startTime"), task.startTime},
            {QStringLiteral("ossNoneWord"),
             state == 0 ? baseUrl_ + QStringLiteral("/api/asr/result/") + task.id : QString()},
            {QStringLiteral("state"), state},
            {QStringLiteral("fileSize"), task.size}});
    }
    replyJson(res, {{QStringLiteral("success"), true},
                    {QStringLiteral("code"), 200},
                    {QStringLiteral("msg"), QStringLiteral("操作成功")},
                    {QStringLiteral("data"), items}});
}

void AsrService::remove(const httplib::Request &req, httplib::Response &res,
                        const httplib::ContentReader &reader)
{
    // The id comes from the query, so the body is read only to be thrown away, before any reply is
    // written.
    drainBody(req, res, reader);
    const std::optional<CloudAccount> account = authorize(req, res);
    if (!account)
        return;
    const QString id = param(req, "id");
    if (id.isEmpty()) {
        replyError(res, 400, QStringLiteral("缺少参数 id"));
        return;
    }
    // The account is part of the search: someone else's task gives the same 404 as an id that does
    // not exist.
    switch (tasks_.remove(account->username, id)) {
    case AsrTaskStore::Removal::NotFound:
        replyError(res, 404, QStringLiteral("任务不存在"));
        return;
    case AsrTaskStore::Removal::Failed:
        replyError(res, 500, QStringLiteral("任务删除失败"));
        return;
    case AsrTaskStore::Removal::Removed:
        replyJson(res, {{QStringLiteral("success"), true},
                        {QStringLiteral("code"), 200},
                        {QStringLiteral("msg"), QStringLiteral("删除成功")}});
        return;
    }
}

void AsrService::resultDocument(const httplib::Request &req, httplib::Response &res) const
{
    // The address is unguessable and handed out only to the task's owner, like a shared
    // object-store link; the browser that opens it carries no token.
    const std::optional<AsrTask> task = tasks_.find(QString::fromStdString(req.matches[1]));
    // Tasks in progress and failed ones look the same as unknown ids here.
    if (!task || AsrTaskStore::stateOf(*task, QDateTime::currentMSecsSinceEpoch()) != 0) {
        replyError(res, 404, QStringLiteral("识别结果不存在"));
        return;
    }
    const QString language = asrLanguageName(QString::number(task->language));
    // The single arg() call with all values fills the places in one pass, so a file name
    // containing "%2" is not replaced again. The name is client text and must be escaped before it
    // enters the page.
    replyPage(res, QStringLiteral("语音识别结果"),
              QStringLiteral("<table>\n"
                             "<tr><th>文件名</th><td>%1</td></tr>\n"
                             "<tr><th>识别语言</th><td>%2</td></tr>\n"
                             "<tr><th>音频格式</th><td>%3</td></tr>\n"
                             "<tr><th>时长</th><td>%4</td></tr>\n"
                             "<tr><th>上传时间</th><td>%5</td></tr>\n"
                             "</table>\n"
                             "<h2>识别文本</h2>\n"
                             "<p>（演示结果）演示服务不做真实的语音识别。真实部署中，此处是"
                             "按说话顺序整理的识别文本。</p>")
                  .arg(task->fileName.toHtmlEscaped(), language.toHtmlEscaped(),
                       task->format.toUpper(), durationText(*task), task->startTime));
}

} // namespace demo
