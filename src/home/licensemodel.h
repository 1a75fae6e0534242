#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The licence page's rows: each component the program ships with its licence texts.
class LicenseModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { PackageNameRole = Qt::UserRole + 1, LicenseNameRole, LicenseTextRole };
    Q_ENUM(Role)

    explicit LicenseModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        QString packageName;
        QString licenseName;
        QStringList files; // resource files whose texts make up the licence, in order
    };
    static QString readTexts(const QStringList &files);

    QList<Entry> m_entries;
};
