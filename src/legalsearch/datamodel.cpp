#include "datamodel.h"

#include "feedback.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

DataModel::DataModel(LegalSearchService service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
{
    m_laws.documents = new DocListModel(this);
    m_cases.documents = new DocListModel(this);
}

DataModel *DataModel::create(QQmlEngine *, QJSEngine *)
{
    static DataModel *const model = [] {
        auto *created = new DataModel(LegalSearchService::fromDeployment());
        created->getCases(QString());
        created->getLaws(QString());
        return created;
    }();
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

void DataModel::getLaws(const QString &text)
{
    load(DocLibrary::Laws, text);
}

void DataModel::getCases(const QString &text)
{
    load(DocLibrary::Cases, text);
}

void DataModel::reloadLaws(const QString &text)
{
    load(DocLibrary::Laws, text, true);
}

void DataModel::reloadCases(const QString &text)
{
    load(DocLibrary::Cases, text, true);
}

void DataModel::notify(DocLibrary which)
{
    if (which == DocLibrary::Laws)
        Q_EMIT lawStateChanged();
    else
        Q_EMIT caseStateChanged();
}

QCoro::Task<> DataModel::load(DocLibrary which, QString text, bool fromStart)
{
    Library &lib = library(which);
    if (lib.loading)
        co_return; // dropped, whatever the text
    // F5 after a failed page asks for that page again rather than discarding what came before.
    const bool retry = lib.state == LoadState::Failed && text == lib.searchText;
    if ((fromStart && !retry) || text != lib.searchText) {
        lib.total = 0;
        lib.page = 0;
        lib.documents->clear();
        lib.searchText = text;
        lib.noMore = false;
    }
    if (lib.noMore)
        co_return;

    lib.loading = true;
    lib.state = LoadState::Loading;
    lib.status = kLoadingStatus;
    notify(which);
    Feedback::instance()->showLoading();

    const QPointer<DataModel> alive(this);
    DocReply reply = co_await LegalSearch::getList(which, lib.searchText, lib.page, m_service);
    if (!alive)
        co_return;

    if (!reply.ok()) {
        // The documents, total and page stay as they were; the next call asks for the same
        // page again. The status row says so rather than go on saying "加载中".
        lib.loading = false;
        lib.state = LoadState::Failed;
        lib.status = kFailedStatus;
        Feedback::instance()->dismissLoading();
        notify(which);
        co_return;
    }

    lib.total = reply.result.total;
    if (which == DocLibrary::Cases) {
        for (DocItem &item : reply.result.items)
            item.content.remove(kWhiteBackground);
    }
    lib.documents->append(reply.result.items);
    if (qint64(lib.page) * LegalSearch::kPageSize < lib.total)
        ++lib.page;
    if (lib.documents->count() > 0 && lib.documents->count() >= lib.total) {
        lib.status = kNoMoreStatus;
        lib.noMore = true;
    }
    // A search that found nothing stays open to the same search again (noMore is not set).
    if (lib.documents->count() == 0) {
        lib.state = LoadState::Empty;
        lib.status = kEmptyStatus;
    } else {
        lib.state = lib.noMore ? LoadState::Complete : LoadState::Idle;
    }
    lib.loading = false;
    Feedback::instance()->dismissLoading();
    notify(which);
}
