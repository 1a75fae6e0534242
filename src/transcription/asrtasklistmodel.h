#pragma once

#include "asrresponseitem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The transcription tasks on screen, in the order the model arranged them. Each completed
// load replaces the whole list.
class AsrTaskListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The task list belongs to AsrDataModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole,
        FileNameRole,
        LanguageRole,
        LanguageNameRole,
        StartTimeRole,
        OssNoneWordRole,
        StateRole,
        StateLabelRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_tasks.size()); }
    const QList<AsrResponseItem> &tasks() const { return m_tasks; }
    void setTasks(QList<AsrResponseItem> tasks);

    // The label of a task state; "" for states the table does not name.
    static QString stateLabel(qint64 state);

Q_SIGNALS:
    void countChanged();

private:
    QList<AsrResponseItem> m_tasks;
};
