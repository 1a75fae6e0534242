/*
 * Serves its own copy of one project's drafts as flat rows, swapping the copy inside a model reset
 * so that views discard their old indexes.
 */
#include "draftitemlistmodel.h"

int DraftItemListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent must report none.
    return parent.isValid() ? 0 : int(m_project.drafts.size());
}

QVariant DraftItemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DraftItem &item = m_project.drafts.at(index.row());
    switch (role) {
    case DraftNameRole:
        return item.draftname;
    case DraftRole:
        return QVariant::fromValue(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> DraftItemListModel::roleNames() const
{
    return {
        {DraftNameRole, "draftname"},
        {DraftRole, "draft"},
    };
}

void DraftItemListModel::setProject(const ProjectInfo &project)
{
    // Compares by value, so an equal project fetched again causes no reset in the view.
    if (project == m_project)
        return;
    beginResetModel();
    m_project = project;
    endResetModel();
    Q_EMIT projectChanged();
}
