#pragma once

#include "draftrecords.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The tiles of the evidence image grid: the stored evidence images, then the images picked
// for submission in the order they were added, then the tile that adds one.
class ImageGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<DraftEvidence> evidences READ evidences WRITE setEvidences NOTIFY evidencesChanged)
    Q_PROPERTY(QList<NewImageItem> newImages READ newImages NOTIFY newImagesChanged)
    Q_PROPERTY(int newImageCount READ newImageCount NOTIFY newImagesChanged)
    // Said when a file offered as a new image is not a picture.
    Q_PROPERTY(QString refusal READ refusal CONSTANT)
public:
    static inline const QString kRefusal = QStringLiteral("只能添加图片文件");

    enum Kind { EvidenceTile, NewImageTile, AddTile };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        NameRole,
        ImgRole,       // an evidence image's Base64 text
        PathRole,      // a new image's file
        NewIndexRole,  // position among the new images
        SpokenNameRole, // what a screen reader calls the tile: its name, or "证据图片 n" for stored evidence without one
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<DraftEvidence> evidences() const { return m_evidences; }
    void setEvidences(const QList<DraftEvidence> &evidences);
    QList<NewImageItem> newImages() const { return m_newImages; }
    int newImageCount() const { return int(m_newImages.size()); }

    QString refusal() const { return kRefusal; }

    // A file chosen in the file dialog or dropped: added when its bytes are a picture of a
    // type taken as evidence, whatever its name says; otherwise refused with a toast.
    Q_INVOKABLE bool addImage(const QUrl &file);
    void addImage(const NewImageItem &item);
    Q_INVOKABLE void removeImage(int newIndex);

Q_SIGNALS:
    void evidencesChanged();
    void newImagesChanged();

private:
    QList<DraftEvidence> m_evidences;
    QList<NewImageItem> m_newImages;
};
