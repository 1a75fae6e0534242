/*
 * Fetches the project list over HTTP, turns its JSON into plain records and puts them into one
 * list model, next to the record being viewed. getProjectList() drives this: it requests, takes a
 * place in the order of arrival, parses through readProjectList(), waits its turn and then
 * replaces the rows. The readers are static and work from project to draft to evidence without
 * touching the shared state. m_fetchesInFlight joins overlapping fetches into a single reported
 * load state.
 */
#include "draftdatamodel.h"

#include "draftservice.h"

#include <dioutil.h>
#include <feedback.h>
#include <replyreading.h>

#include <QJSEngine>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>

namespace {

// A text member: its string, "" when absent or null, nothing when of another type.
std::optional<QString> optionalText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An array member: its array, empty when absent or null, nothing when of another type.
std::optional<QJsonArray> optionalArray(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return QJsonArray();
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

} // namespace

DraftDataModel::DraftDataModel(DioUtil *dio, QObject *parent)
    : QObject(parent)
    , m_dio(dio)
    , m_projects(new ProjectListModel(this))
{
}

DraftDataModel *DraftDataModel::instance()
{
    // A static pointer rather than a static object, so the model is never destroyed at process
    // exit.
    static DraftDataModel *model = new DraftDataModel(DioUtil::getInstance());
    return model;
}

DraftDataModel *DraftDataModel::create(QQmlEngine *, QJSEngine *)
{
    // Otherwise the QML engine would own the object and delete it, while instance() went on
    // returning it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

QCoro::Task<> DraftDataModel::getProjectList(QString host, QString user, QString password)
{
    Feedback *feedback = Feedback::instance();
    feedback->showLoading(Feedback::kDefaultStatus);
    // Counted before the first suspension, so a fetch that ends meanwhile knows this one is still
    // running.
    ++m_fetchesInFlight;
    setProjectsLoadState(LoadState::Loading);
    const QPointer<DraftDataModel> self(this);
    HttpReply reply = co_await m_dio->get(
        accountUrl(host, QStringLiteral("/getlist"), user, password), DioUtil::BodyDecoding::ByCaller);
    // The reply's place in line is fixed now, however long reading it takes: the reply that
    // arrives last wins.
    ArrivalOrder::Place place = m_arrivals.arrive();
    ProjectListReading reading;
    // After a failed request reading keeps its defaults, and accepted stays false.
    if (reply.ok())
        reading = co_await readReply(std::move(reply), &DraftDataModel::readProjectList);
    // Waits for the replies that arrived earlier. If A arrives before B but B is parsed sooner, B
    // stops here until A has put in its rows, and then replaces them.
    co_await place.turn();
    // A failed request or a reply of the wrong shape changes nothing.
    const bool replaces = self && reading.accepted;
    // Only the projects are moved out; the flags in reading are still needed below.
    if (replaces)
        m_projects->replace(std::move(reading.projects));
    feedback->dismissLoading();
    // The overlay is dismissed before this test because it must go even when the model no longer
    // exists.
    if (!self)
        co_return;
    // Fetches end in the order their replies arrived: the last one to end says how it went.
    if (--m_fetchesInFlight == 0) {
        // With two fetches running, the first to end takes the count from 2 to 1 and leaves
        // Loading in place; the second reaches 0 and reports its own outcome. An accepted reading
        // has already replaced the rows, so isEmpty() speaks of the new list.
        setProjectsLoadState(!reading.accepted         ? LoadState::Failed
                             : m_projects->isEmpty() ? LoadState::Empty
                                                     : LoadState::Complete);
    }
    // A list cut at a bad project is kept but not announced.
    if (replaces && reading.complete)
        Q_EMIT projectsChanged();
}

void DraftDataModel::setProjectsLoadState(LoadState::State state)
{
    // A second fetch started during the first sets Loading again, which is dropped here without a
    // signal.
    if (state == m_projectsLoadState)
        return;
    m_projectsLoadState = state;
    Q_EMIT projectsLoadStateChanged();
}

void DraftDataModel::setCurrentDraftItem(const DraftItem &item)
{
    // Announced even when the item equals the current one; DraftViewState::followModel() does its
    // own comparison.
    m_currentDraftItem = item;
    m_hasCurrentDraftItem = true;
    Q_EMIT currentDraftItemChanged();
}

ProjectListReading DraftDataModel::readProjectList(const QJsonValue &reply)
{
    ProjectListReading reading;
    if (!reply.isObject())
        return reading;
    const std::optional<QJsonArray> data = optionalArray(reply.toObject(), QLatin1StringView("data"));
    if (!data)
        return reading;
    // Set before the entries are read, so a bad one does not discard those ahead of it: good,
    // good, bad, good gives two projects, accepted but not complete. An absent or null "data" is
    // accepted as an empty list and so clears the rows.
    reading.accepted = true;
    reading.projects.reserve(data->size());
    for (const QJsonValue &entry : *data) {
        std::optional<ProjectInfo> project = buildProjectInfo(entry);
        if (!project)
            return reading; // the rest of the reply is ignored
        reading.projects.append(std::move(*project));
    }
    reading.complete = true;
    return reading;
}

std::optional<ProjectInfo> DraftDataModel::buildProjectInfo(const QJsonValue &entry)
{
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject object = entry.toObject();
    // The id must be a string for the entry to count, although it is not kept in the record.
    if (!object.value(QLatin1StringView("projectid")).isString())
        return std::nullopt;
    const std::optional<QString> projectname = optionalText(object, QLatin1StringView("projectname"));
    const QJsonValue drafts = object.value(QLatin1StringView("drafts"));
    // Unlike optionalArray(), this refuses absent or null drafts. Since readProjectList() stops at
    // a refused project, one such entry cuts off the rest of the list.
    if (!projectname || !drafts.isArray())
        return std::nullopt;
    return ProjectInfo{*projectname, buildDraftItems(drafts.toArray())};
}

QList<DraftItem> DraftDataModel::buildDraftItems(const QJsonArray &list)
{
    // The order must match DraftItem's fields from draftname to factstatement, because the record
    // below is filled by position: texts[0] is draftname and texts[7] is factstatement. All are
    // strings, so a swapped pair would still compile.
    static const QLatin1StringView kTexts[] = {
        QLatin1StringView("draftname"), QLatin1StringView("draftstatus"), QLatin1StringView("draftnumber"),
        QLatin1StringView("audititem"), QLatin1StringView("auditedunit"), QLatin1StringView("writername"),
        QLatin1StringView("writedate"), QLatin1StringView("factstatement"),
    };
    QList<DraftItem> items;
    items.reserve(list.size());
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        const QJsonValue draftid = object.value(QLatin1StringView("draftid"));
        // The id is the one text that may not be absent or null; such a draft is skipped and its
        // neighbours are kept.
        if (!draftid.isString())
            continue;
        QString texts[std::size(kTexts)];
        bool valid = true;
        for (size_t i = 0; valid && i < std::size(kTexts); ++i) {
            const std::optional<QString> text = optionalText(object, kTexts[i]);
            valid = text.has_value();
            if (valid)
                texts[i] = *text;
        }
        if (!valid)
            continue;
        const std::optional<QJsonArray> evidenceList = optionalArray(object, QLatin1StringView("draftevidences"));
        // Absent evidence passes as an empty list and keeps the draft; a value of another type
        // drops it.
        if (!evidenceList)
            continue;
        std::optional<QList<DraftEvidence>> evidences = buildDraftevidences(*evidenceList);
        if (!evidences)
            continue;
        items.append(DraftItem{draftid.toString(), texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                               texts[6], texts[7], std::move(*evidences)});
    }
    return items;
}

// An empty input gives an empty list, which is not the same as nothing: the caller keeps the draft
// for the first and drops it for the second.
std::optional<QList<DraftEvidence>> DraftDataModel::buildDraftevidences(const QJsonArray &list)
{
    QList<DraftEvidence> evidences;
    evidences.reserve(list.size());
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        const std::optional<QString> name = optionalText(object, QLatin1StringView("name"));
        const std::optional<QString> img = optionalText(object, QLatin1StringView("img"));
        if (!name || !img)
            return std::nullopt;
        evidences.append(DraftEvidence{*name, *img});
    }
    return evidences;
}
