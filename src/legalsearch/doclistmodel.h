#pragma once

#include "docitem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The documents of one library loaded so far, in load order. Pages are appended as inserted
// rows so that views keep their position and delegates; only a new search resets it.
class DocListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each library's documents are held by DataModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole,
        UnitRole,
        TimeRole,
        DocRole, // the whole DocItem, handed to a viewer
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<DocItem> &items() const { return m_items; }

    void append(const QList<DocItem> &items);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    QList<DocItem> m_items;
};
