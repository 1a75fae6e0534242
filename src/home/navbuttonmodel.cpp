/*
 * Presents navButtons() as a flat, read-only grid model and runs the tapped cell. Nothing is
 * cached here: rowCount(), data() and activate() index the same process-wide list, so a row means
 * the same tool in each.
 */
#include "navbuttonmodel.h"

#include "navigator.h"
#include "navitem.h"

int NavButtonModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(navButtons().size());
}

QVariant NavButtonModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NavItem &item = navButtons().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case RouteRole:
        return item.route;
    case IconRole:
        return item.icon;
    default:
        return {};
    }
}

QHash<int, QByteArray> NavButtonModel::roleNames() const
{
    return {{TitleRole, "title"}, {RouteRole, "route"}, {IconRole, "iconSource"}};
}

void NavButtonModel::activate(int row) const
{
    // The row arrives as a plain int, without the index check that data() makes.
    if (row < 0 || row >= navButtons().size())
        return;
    const NavItem &item = navButtons().at(row);
    if (item.onTap)
        item.onTap();
    else
        Navigator::instance()->push(item.route);
}
