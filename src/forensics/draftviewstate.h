#pragma once

#include "draftrecords.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DraftDataModel;

// The working-paper view's state: the working paper shown, the images to submit, and the
// submission. The statement field is filled when the view opens and when the model's
// current working paper becomes a different one, never on other announcements of the
// model, so a fetch finishing while the user types does not discard the typed statement.
class DraftViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DraftItem item READ item NOTIFY itemChanged)
    Q_PROPERTY(QList<NewImageItem> dirtyItems READ dirtyItems WRITE setDirtyItems NOTIFY dirtyItemsChanged)
    // A submission is under way: "提交" takes no second press until it has ended.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit DraftViewState(QObject *parent = nullptr);

    DraftItem item() const { return m_item; }
    QList<NewImageItem> dirtyItems() const { return m_dirtyItems; }
    void setDirtyItems(const QList<NewImageItem> &items);
    bool busy() const { return m_busy; }

    // Shows the model's current working paper and fills the statement with its text.
    Q_INVOKABLE void open();
    // Sends the statement and the new images; a success shows the toast, a failed transfer an
    // alert saying why (a file that can no longer be read stays silent).
    // Ignored while a submission is under way.
    Q_INVOKABLE void submit(const QString &statement);

    // draftname names the upload in the overlay.
    static QCoro::Task<bool> submitSequence(
        QString draftid, QString draftname, QString statement, QList<NewImageItem> items);

Q_SIGNALS:
    void itemChanged();
    void dirtyItemsChanged();
    void busyChanged();
    // The statement field is to show text, replacing what it holds.
    void statementReset(const QString &text);

private:
    void followModel();
    void setBusy(bool busy);

    DraftDataModel *m_model;
    DraftItem m_item;
    bool m_opened = false;
    QList<NewImageItem> m_dirtyItems;
    bool m_busy = false;
};
