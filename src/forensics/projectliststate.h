#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class DraftDataModel;

// The project list screen's actions: the delayed first fetch and the refresh.
class ProjectListState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int kFirstFetchDelayMs = 1000;

    using QObject::QObject;

    // After a second, fetches the projects if there are none yet. The timer outlives the
    // screen: leaving early does not cancel that fetch.
    Q_INVOKABLE void open();
    Q_INVOKABLE void reloadProjectList();

    // Reads the stored platform address and account, then starts the fetch without
    // waiting for it.
    static QCoro::Task<> reloadProjectList(DraftDataModel *model);
};
