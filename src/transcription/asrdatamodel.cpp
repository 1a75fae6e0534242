#include "asrdatamodel.h"

#include "accesstoken.h"
#include "asrresponseitem.h"
#include "asrservice.h"
#include "asrtaskorder.h"
#include "deployment.h"
#include "desktopnotifier.h"
#include "feedback.h"
#include "platform.h"
#include "preferences.h"
#include "replyreading.h"

#include <QFileInfo>
#include <QJSEngine>
#include <QQmlEngine>
#include <QUrl>
#include <optional>

namespace {

const QString kDefaultGroup = QStringLiteral("中文");
const QString kDefaultCode = QStringLiteral("10");
const QString kLatestFirst = QStringLiteral("desc");

// The languages a group offers; a group the table lacks offers only 普通话.
QList<LanguageItem> languagesForGroup(const QString &group)
{
    if (const QList<LanguageItem> *items = languagesOf(group))
        return *items;
    return {LanguageItem {QStringLiteral("普通话"), kDefaultCode}};
}

// A list reply read, sorted and filtered.
QList<AsrResponseItem> readTaskList(const QJsonValue &body, const QString &sortType, const QString &searchText)
{
    return arrangeTasks(readAsrResponseItems(body), sortType, searchText);
}

std::optional<AsrDataModel::Services> &sharedServices()
{
    static std::optional<AsrDataModel::Services> services;
    return services;
}

AsrDataModel *&sharedInstance()
{
    static AsrDataModel *model = nullptr;
    return model;
}

} // namespace

AsrDataModel::AsrDataModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_currentLanguage(kDefaultGroup)
    , m_currentDetectedLanguage(kDefaultCode)
    , m_languageItems(languagesForGroup(kDefaultGroup))
    , m_filterType(kAllStates)
    , m_sortType(kLatestFirst)
    , m_taskList(new AsrTaskListModel(this))
{
    // The tasks belong to the signed-in account: the next account must not see or delete them.
    if (m_services.preferences)
        connect(m_services.preferences, &Preferences::signedOut, this, [this] {
            ++m_signOuts;
            m_taskList->setTasks({});
            m_reloadOnOpening = true;
        });
}

AsrDataModel::~AsrDataModel() = default;

AsrDataModel *AsrDataModel::instance()
{
    AsrDataModel *&model = sharedInstance();
    if (!model) {
        const std::optional<Services> &services = sharedServices();
        model = new AsrDataModel(services ? *services : programServices());
        model->research();
    }
    return model;
}

AsrDataModel *AsrDataModel::create(QQmlEngine *, QJSEngine *)
{
    AsrDataModel *model = instance();
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

void AsrDataModel::setSharedServices(Services services)
{
    sharedServices() = std::move(services);
}

AsrDataModel::Services AsrDataModel::programServices()
{
    Services services;
    services.token = []() -> QCoro::Task<QString> {
        const CallResult<QString> result = co_await getSaaSToken();
        // A token that cannot be obtained ends the operation like an empty one: without a request.
        co_return result.ok() ? result.value : QString();
    };
    services.saasBaseUrl = Deployment::settings().saasBaseUrl;
    services.preferences = Preferences::instance();
    services.notifier = DesktopNotifier::instance();
    return services;
}

QStringList AsrDataModel::languageGroups() const
{
    QStringList names;
    for (const LanguageGroup &group : languageMap())
        names.append(group.name);
    return names;
}

void AsrDataModel::setCurrentLanguage(const QString &group)
{
    if (group == m_currentLanguage)
        return;
    m_currentLanguage = group;
    // A new group always starts at its first language; the earlier choice is not kept.
    const QList<LanguageItem> *items = languagesOf(group);
    const QString code = items && !items->isEmpty() ? items->constFirst().value : QString();
    const bool codeChanged = code != m_currentDetectedLanguage || code.isNull() != m_currentDetectedLanguage.isNull();
    m_currentDetectedLanguage = code;
    m_languageItems = languagesForGroup(group);
    // The list first, so that a picker finds the new code among the new languages.
    Q_EMIT languageItemsChanged();
    if (codeChanged)
        Q_EMIT currentDetectedLanguageChanged();
    Q_EMIT currentLanguageChanged();
}

void AsrDataModel::setCurrentDetectedLanguage(const QString &code)
{
    if (code == m_currentDetectedLanguage && code.isNull() == m_currentDetectedLanguage.isNull())
        return;
    m_currentDetectedLanguage = code;
    Q_EMIT currentDetectedLanguageChanged();
}

void AsrDataModel::setFilterType(qint64 state)
{
    // Choosing a filter always reloads, also when it is the present one.
    const bool changed = state != m_filterType;
    m_filterType = state;
    getList(state);
    if (changed)
        Q_EMIT filterTypeChanged();
}

void AsrDataModel::setSortType(const QString &sortType)
{
    // The sort is local, but choosing one reloads the list from the service.
    const bool changed = sortType != m_sortType;
    m_sortType = sortType;
    getList(m_filterType);
    if (changed)
        Q_EMIT sortTypeChanged();
}

void AsrDataModel::research()
{
    getList(m_filterType);
}

void AsrDataModel::listOpened()
{
    if (!std::exchange(m_reloadOnOpening, false))
        return;
    research();
}

void AsrDataModel::uploadFile(const QString &filePath)
{
    uploadFileTask(filePath);
}

void AsrDataModel::deleteById(const QString &id)
{
    deleteByIdTask(id);
}

void AsrDataModel::openResult(qint64 state, const QString &ossNoneWord)
{
    openResultTask(state, ossNoneWord);
}

QCoro::Task<> AsrDataModel::getList(qint64 state)
{
    QPointer<AsrDataModel> self(this);
    // The account this load is for: a sign-out at any point after here drops its result.
    const quint64 account = m_signOuts;
    const QString token = co_await m_services.token();
    if (!self || token.isEmpty())
        co_return;
    HttpReply reply = co_await AsrService::get(
        AsrService::listAddress(m_services.saasBaseUrl, state), token, DioUtil::BodyDecoding::ByCaller);
    if (!self || !reply.ok())
        co_return;
    // Overlapping loads are not coalesced: each publishes its reply, in the order the replies
    // arrived, so the one that arrives last decides the list. Sort order and search text are
    // those in force at arrival.
    ArrivalOrder::Place place = m_arrivals.arrive();
    QList<AsrResponseItem> tasks = co_await readReply(std::move(reply), &readTaskList, m_sortType, m_searchText);
    co_await place.turn();
    if (self && account == m_signOuts)
        m_taskList->setTasks(std::move(tasks));
}

QCoro::Task<> AsrDataModel::uploadFileTask(QString filePath)
{
    QPointer<AsrDataModel> self(this);
    const QString token = co_await m_services.token();
    if (!self)
        co_return;
    // No sign-in, or no language chosen: nothing to send.
    const QString code = m_currentDetectedLanguage;
    if (token.isEmpty() || code.isEmpty()) {
        noticeUploadEnd(filePath, false);
        co_return;
    }
    // The reply is not read and the list is not reloaded: the task shows at the next load.
    const HttpReply reply
        = co_await AsrService::postFile(AsrService::uploadAddress(m_services.saasBaseUrl, code), token, code, filePath);
    // The upload screen closed when the upload started: a transfer that failed is said over
    // whatever shows now, or it would look like one that succeeded. One cut off after the file
    // went out may have been received: the user is sent to the list, not to a second upload.
    // One the user cancelled has said so already (a cancel has no reason text).
    if (!reply.ok()) {
        if (reply.error->outcomeUnknown())
            Feedback::instance()->showAlert(
                QStringLiteral("提示"), QStringLiteral("上传结果未知：连接中断，请刷新列表确认是否已收到"));
        else if (const QString reason = reply.error->reasonText(); !reason.isEmpty())
            Feedback::instance()->showAlert(QStringLiteral("提示"), QStringLiteral("音频上传失败：") + reason);
    }
    // One the user cancelled is no news to them.
    const bool cancelled = reply.error && reply.error->kind == HttpError::Kind::Cancelled;
    if (self && !cancelled)
        noticeUploadEnd(filePath, reply.ok());
}

void AsrDataModel::noticeUploadEnd(const QString &filePath, bool sent) const
{
    if (!m_services.notifier)
        return;
    const QString name = QFileInfo(filePath).fileName();
    m_services.notifier->noticeUnlessActive((sent ? QStringLiteral("音频上传完成：") : QStringLiteral("音频上传失败："))
                                            + name);
}

QCoro::Task<> AsrDataModel::deleteByIdTask(QString id)
{
    QPointer<AsrDataModel> self(this);
    const QString token = co_await m_services.token();
    if (!self || token.isEmpty())
        co_return;
    const HttpReply reply
        = co_await AsrService::deleteResource(AsrService::deleteAddress(m_services.saasBaseUrl, id), token);
    if (!self || !reply.ok())
        co_return;
    getList(m_filterType);
}

QCoro::Task<> AsrDataModel::openResultTask(qint64 state, QString ossNoneWord)
{
    Feedback *feedback = Feedback::instance();
    if (state != 0) {
        feedback->showAlert(QStringLiteral("提示"), QStringLiteral("当前识别状态不能下载结果文件"));
        co_return;
    }
    const QUrl address(ossNoneWord);
    // The address comes from the service: only web addresses are handed to the system, which
    // would otherwise open local files or start other programs' URL handlers.
    if (!Platform::isWebAddress(address)) {
        feedback->showAlert(
            QStringLiteral("异常信息"), QStringLiteral("Could not launch ") + Platform::shownAddress(address));
        co_return;
    }
    const LaunchResult result = co_await Platform::launcherToWeb(address);
    if (!result.ok())
        feedback->showAlert(QStringLiteral("异常信息"), result.error);
}
