#pragma once

#include "draftrecords.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The working papers of one project, one row each, for the working-paper list. It holds the
// project it was given, so it keeps showing it after the project list has been refetched.
class DraftItemListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProjectInfo project READ project WRITE setProject NOTIFY projectChanged)
public:
    enum Role {
        DraftNameRole = Qt::UserRole + 1,
        DraftRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ProjectInfo project() const { return m_project; }
    void setProject(const ProjectInfo &project);

Q_SIGNALS:
    void projectChanged();

private:
    ProjectInfo m_project;
};
