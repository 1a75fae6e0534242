#pragma once

#include "doclistmodel.h"
#include "lawapi.h"

#include <loadstate.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The state of the two document libraries (laws and audit cases): for each, the search text,
// the documents loaded so far, the next page, the server's total, where its loading stands and
// the status row's text. getLaws/getCases extend a list page by page and restart it when the
// search text changes.
// One instance lives for the whole process; nothing resets it.
class DataModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DocListModel *laws READ laws CONSTANT)
    Q_PROPERTY(qint64 lawTotal READ lawTotal NOTIFY lawStateChanged)
    Q_PROPERTY(QString lawStatus READ lawStatus NOTIFY lawStateChanged)
    Q_PROPERTY(LoadState::State lawLoadState READ lawLoadState NOTIFY lawStateChanged)
    Q_PROPERTY(DocListModel *cases READ cases CONSTANT)
    Q_PROPERTY(qint64 caseTotal READ caseTotal NOTIFY caseStateChanged)
    Q_PROPERTY(QString caseStatus READ caseStatus NOTIFY caseStateChanged)
    Q_PROPERTY(LoadState::State caseLoadState READ caseLoadState NOTIFY caseStateChanged)
public:
    static inline const QString kLoadingStatus = QStringLiteral("加载中...  ");
    static inline const QString kNoMoreStatus = QStringLiteral("已经没有了");
    static inline const QString kEmptyStatus = LoadState::kEmptyText;
    static inline const QString kFailedStatus = LoadState::kFailedText;
    // Removed from every case's content: the service paints case bodies white, which hides
    // them in the dark theme.
    static inline const QString kWhiteBackground = QStringLiteral("background-color: rgb(255, 255, 255);");

    explicit DataModel(LegalSearchService service, QObject *parent = nullptr);

    // The process's instance, made on first request against the deployment's service; making
    // it asks for the first page of cases and then of laws.
    static DataModel *create(QQmlEngine *, QJSEngine *);

    DocListModel *laws() const { return m_laws.documents; }
    QString lawSearchText() const { return m_laws.searchText; }
    int lawPage() const { return m_laws.page; }
    qint64 lawTotal() const { return m_laws.total; }
    QString lawStatus() const { return m_laws.status; }
    bool lawLoading() const { return m_laws.loading; }
    bool lawNoMore() const { return m_laws.noMore; }
    LoadState::State lawLoadState() const { return m_laws.state; }

    DocListModel *cases() const { return m_cases.documents; }
    QString caseSearchText() const { return m_cases.searchText; }
    int casePage() const { return m_cases.page; }
    qint64 caseTotal() const { return m_cases.total; }
    QString caseStatus() const { return m_cases.status; }
    bool caseLoading() const { return m_cases.loading; }
    bool caseNoMore() const { return m_cases.noMore; }
    LoadState::State caseLoadState() const { return m_cases.state; }

    // Loads the next page for text, or the first page of a new search when text differs from
    // the loaded one. Returns at once; dropped while the library is loading.
    Q_INVOKABLE void getLaws(const QString &text);
    Q_INVOKABLE void getCases(const QString &text);
    // The first page for text again, replacing the loaded documents (F5); after a page of the
    // same text failed, that page again. Dropped while the library is loading.
    Q_INVOKABLE void reloadLaws(const QString &text);
    Q_INVOKABLE void reloadCases(const QString &text);

Q_SIGNALS:
    void lawStateChanged();
    void caseStateChanged();

private:
    struct Library {
        DocListModel *documents = nullptr;
        QString searchText;
        int page = 0;
        qint64 total = 0;
        QString status = kLoadingStatus;
        bool loading = false;
        bool noMore = false;
        LoadState::State state = LoadState::Idle;
    };

    Library &library(DocLibrary which) { return which == DocLibrary::Laws ? m_laws : m_cases; }
    void notify(DocLibrary which);
    QCoro::Task<> load(DocLibrary which, QString text, bool fromStart = false);

    LegalSearchService m_service;
    Library m_laws;
    Library m_cases;
};
