/*
 * Exposes a list of projects as rows that are only ever replaced together. Each row offers its
 * name, its number of drafts and the whole record.
 */
#include "projectlistmodel.h"

#include <replyreading.h>

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_projects.size());
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid or out-of-range indexes, so the lookup below needs no check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProjectInfo &project = m_projects.at(index.row());
    switch (role) {
    case ProjectNameRole:
        return project.projectname;
    case DraftCountRole:
        return int(project.drafts.size());
    case ProjectRole:
        return QVariant::fromValue(project);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return {
        {ProjectNameRole, "projectname"},
        {DraftCountRole, "draftCount"},
        {ProjectRole, "project"},
    };
}

void ProjectListModel::replace(QList<ProjectInfo> projects)
{
    // Taken before the swap, so that countChanged is sent only when the number of projects
    // differs, though the reset happens either way.
    const int before = count();
    beginResetModel();
    QList<ProjectInfo> old = std::exchange(m_projects, std::move(projects));
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
    // A large list takes a while to free: not on the event loop.
    releaseOnWorker(std::move(old));
}
