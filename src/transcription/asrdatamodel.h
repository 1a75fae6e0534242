#pragma once

#include "asrtasklistmodel.h"
#include "languagetable.h"

#include <arrivalorder.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class DesktopNotifier;
class Preferences;
class QQmlEngine;
class QJSEngine;

// The access token for one operation: "" when there is no valid sign-in or it could not be
// obtained; every operation then ends without a request.
using AsrTokenSource = std::function<QCoro::Task<QString>()>;

// The state of speech transcription: the task list with its filter, sort order and search text,
// and the language chosen for the next upload. One instance lives for the whole run; it is
// created the first time a transcription screen asks for it, and that first creation loads
// the task list.
class AsrDataModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString currentDetectedLanguage READ currentDetectedLanguage WRITE setCurrentDetectedLanguage NOTIFY
            currentDetectedLanguageChanged)
    // [{name, value}] of the languages of currentLanguage.
    Q_PROPERTY(QVariantList languageItems READ languageItemsForQml NOTIFY languageItemsChanged)
    Q_PROPERTY(QStringList languageGroups READ languageGroups CONSTANT)
    // Written by the search action right before it reloads; a change alone shows nothing.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText)
    Q_PROPERTY(qint64 filterType READ filterType WRITE setFilterType NOTIFY filterTypeChanged)
    Q_PROPERTY(QString sortType READ sortType WRITE setSortType NOTIFY sortTypeChanged)
    Q_PROPERTY(AsrTaskListModel *taskList READ taskList CONSTANT)
public:
    struct Services {
        AsrTokenSource token;
        QString saasBaseUrl;
        // Its sign-out empties the task list; may be null.
        Preferences *preferences = nullptr;
        // Says on the desktop how an upload ended while the window was not active; may be null.
        DesktopNotifier *notifier = nullptr;
    };

    explicit AsrDataModel(Services services, QObject *parent = nullptr);
    ~AsrDataModel() override;

    // The shared instance; the first call creates it and starts loading the task list.
    static AsrDataModel *instance();
    static AsrDataModel *create(QQmlEngine *, QJSEngine *);
    // The services the shared instance will be created with (the program's own unless a
    // test replaces them before the first use).
    static void setSharedServices(Services services);
    static Services programServices();

    QString currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(const QString &group);
    // A null string when the chosen group has no languages ("none").
    QString currentDetectedLanguage() const { return m_currentDetectedLanguage; }
    void setCurrentDetectedLanguage(const QString &code);
    const QList<LanguageItem> &languageItems() const { return m_languageItems; }
    QVariantList languageItemsForQml() const { return languageItemsToVariant(m_languageItems); }
    QStringList languageGroups() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }
    qint64 filterType() const { return m_filterType; }
    void setFilterType(qint64 state);
    QString sortType() const { return m_sortType; }
    void setSortType(const QString &sortType);
    AsrTaskListModel *taskList() const { return m_taskList; }

    // Reloads the list with the present filter and returns at once.
    Q_INVOKABLE void research();
    // The task list screen has opened: the first opening after a sign-out loads the list of
    // the account signed in now (the sign-out emptied it); other openings load nothing.
    Q_INVOKABLE void listOpened();
    // Start an operation without waiting for it; its outcome shows in the task list.
    Q_INVOKABLE void uploadFile(const QString &filePath);
    Q_INVOKABLE void deleteById(const QString &id);
    // Opens a finished task's result document in the browser, or says why it cannot.
    Q_INVOKABLE void openResult(qint64 state, const QString &ossNoneWord);

    // The operations themselves, for callers that wait for their end.
    QCoro::Task<> getList(qint64 state);
    QCoro::Task<> uploadFileTask(QString filePath);
    QCoro::Task<> deleteByIdTask(QString id);
    QCoro::Task<> openResultTask(qint64 state, QString ossNoneWord);

Q_SIGNALS:
    void currentLanguageChanged();
    void currentDetectedLanguageChanged();
    void languageItemsChanged();
    void filterTypeChanged();
    void sortTypeChanged();

private:
    void noticeUploadEnd(const QString &filePath, bool sent) const;

    Services m_services;
    QString m_currentLanguage;
    QString m_currentDetectedLanguage;
    QList<LanguageItem> m_languageItems;
    QString m_searchText;
    qint64 m_filterType;
    QString m_sortType;
    AsrTaskListModel *m_taskList;
    bool m_reloadOnOpening = false;
    ArrivalOrder m_arrivals;
    quint64 m_signOuts = 0;
};
