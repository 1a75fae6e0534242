#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The home grid's cells: the tools of navButtons() in order.
class NavButtonModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { TitleRole = Qt::UserRole + 1, RouteRole, IconRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A tap on a cell: the tool's action when it has one, else its route pushed on top.
    Q_INVOKABLE void activate(int row) const;
};
