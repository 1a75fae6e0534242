/*
 * Keeps a list of projects in memory and offers it in two forms: model rows with roles for QML
 * views, and a plain list for C++ callers. replace() is the one declared way to change it and
 * takes the whole list, so there is no editing of single rows.
 */
#pragma once

#include "draftrecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The audit projects of the last fetch, one row per project, in reply order.
class ProjectListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The evidence model owns the project list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        ProjectNameRole = Qt::UserRole + 1,
        DraftCountRole,
        ProjectRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_projects.size()); }
    bool isEmpty() const { return m_projects.isEmpty(); }
    const QList<ProjectInfo> &projects() const { return m_projects; }
    // A row outside the list, such as -1, gives a default-constructed ProjectInfo.
    Q_INVOKABLE ProjectInfo at(int row) const { return m_projects.value(row); }

    void replace(QList<ProjectInfo> projects);

Q_SIGNALS:
    void countChanged();

private:
    QList<ProjectInfo> m_projects;
};
