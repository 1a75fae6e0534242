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
    if (fromStart || text != lib.searchText) {
        lib.total = 0;
        lib.page = 0;
        lib.documents->clear();
        lib.searchText = text;
        lib.noMore = false;
    }
    if (lib.noMore)
        co_return;

    lib.loading = true;
    lib.status = kLoadingStatus;
    notify(which);
    Feedback::instance()->showLoading();

    const QPointer<DataModel> alive(this);
    DocReply reply = co_await LegalSearch::getList(which, lib.searchText, lib.page, m_service);
    if (!alive)
        co_return;

    if (!reply.ok()) {
        // Everything stays as it was; the next call asks for the same page again.
        lib.loading = false;
        Feedback::instance()->dismissLoading();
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
    lib.loading = false;
    Feedback::instance()->dismissLoading();
    notify(which);
}
