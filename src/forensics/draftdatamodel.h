#pragma once

#include "draftrecords.h"
#include "projectlistmodel.h"

#include <arrivalorder.h>
#include <loadstate.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DioUtil;
class QQmlEngine;
class QJSEngine;

// What a "/getlist" reply yields.
struct ProjectListReading {
    bool accepted = false; // the reply has the shape that replaces the project list
    bool complete = false; // every project entry was read (else the list stops before the first bad one)
    QList<ProjectInfo> projects;
};

// The evidence-collection state of the process: the projects of the last fetch and the
// working paper being viewed. Created empty on first use; nothing is loaded until asked.
class DraftDataModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The list object stays; projectsChanged announces that a fetch has replaced its rows.
    Q_PROPERTY(ProjectListModel *projects READ projects NOTIFY projectsChanged)
    Q_PROPERTY(DraftItem currentDraftItem READ currentDraftItem NOTIFY currentDraftItemChanged)
    Q_PROPERTY(bool hasCurrentDraftItem READ hasCurrentDraftItem NOTIFY currentDraftItemChanged)
    // Where the fetching of the projects stands: Loading while a fetch is in flight, then as
    // the fetch that arrived last ended (Complete with projects, Empty without, Failed).
    Q_PROPERTY(LoadState::State projectsLoadState READ projectsLoadState NOTIFY projectsLoadStateChanged)
public:
    // dio: the HTTP client to use. (Not default-constructible: QML would make its own instance
    // instead of asking create() for the shared one.)
    explicit DraftDataModel(DioUtil *dio, QObject *parent = nullptr);

    static DraftDataModel *instance();
    static DraftDataModel *create(QQmlEngine *, QJSEngine *);

    ProjectListModel *projects() const { return m_projects; }
    DraftItem currentDraftItem() const { return m_currentDraftItem; }
    bool hasCurrentDraftItem() const { return m_hasCurrentDraftItem; }
    LoadState::State projectsLoadState() const { return m_projectsLoadState; }

    // Fetches all projects of the account and replaces the list. Never fails: a failed
    // request or a reply of the wrong shape leaves the list as it was and announces nothing.
    QCoro::Task<> getProjectList(QString host, QString user, QString password);

    Q_INVOKABLE void setCurrentDraftItem(const DraftItem &item);

    // Reply readers. A working paper that cannot be read is left out alone; an evidence entry
    // that cannot be read fails its whole list (and so its working paper).
    static ProjectListReading readProjectList(const QJsonValue &reply);
    static QList<DraftItem> buildDraftItems(const QJsonArray &list);
    static std::optional<QList<DraftEvidence>> buildDraftevidences(const QJsonArray &list);

Q_SIGNALS:
    void projectsChanged();
    void currentDraftItemChanged();
    void projectsLoadStateChanged();

private:
    void setProjectsLoadState(LoadState::State state);

    static std::optional<ProjectInfo> buildProjectInfo(const QJsonValue &entry);

    DioUtil *m_dio;
    ArrivalOrder m_arrivals;
    ProjectListModel *m_projects;
    DraftItem m_currentDraftItem;
    bool m_hasCurrentDraftItem = false;
    LoadState::State m_projectsLoadState = LoadState::Idle;
    int m_fetchesInFlight = 0;
};
