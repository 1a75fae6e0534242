/*
 * Presents the held documents to Qt views as a flat list, one row each. Both changes to m_items
 * happen between the model's begin and end calls, and countChanged follows only after the end
 * call.
 */
#include "doclistmodel.h"

int DocListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant DocListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DocItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case UnitRole:
        return item.unit;
    case TimeRole:
        return item.time;
    case DocRole:
        return QVariant::fromValue(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> DocListModel::roleNames() const
{
    return {{TitleRole, "title"}, {UnitRole, "unit"}, {TimeRole, "time"}, {DocRole, "doc"}};
}

void DocListModel::append(const QList<DocItem> &items)
{
    if (items.isEmpty())
        return;
    const int first = count();
    // The last row is inclusive: 10 items added to 20 take rows 20 to 29. An empty batch would put
    // last before first, hence the early return.
    beginInsertRows({}, first, first + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    Q_EMIT countChanged();
}

void DocListModel::clear()
{
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
    Q_EMIT countChanged();
}
