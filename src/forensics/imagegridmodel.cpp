/*
 * Presents two separate lists and one fixed last tile as a single run of rows. A row is sorted
 * into its kind by comparing it with the two list sizes, so each change to a list must be
 * announced at its offset row. Stored evidence is replaced as a whole, while new images are
 * appended or removed one at a time.
 */
#include "imagegridmodel.h"

#include "imagethumbnail.h"

#include <feedback.h>

#include <QFileInfo>

int ImageGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_evidences.size() + m_newImages.size() + 1);
}

QVariant ImageGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int evidenceCount = int(m_evidences.size());
    // With 2 evidences and 3 new images, row 3 gives newIndex 1, a new image, and row 5 gives 3,
    // past the last one, so it is the add tile. For evidence rows the value is negative and is not
    // used.
    const int newIndex = row - evidenceCount;
    const Kind kind = row < evidenceCount ? EvidenceTile
                      : newIndex < m_newImages.size() ? NewImageTile
                                                      : AddTile;
    switch (role) {
    case KindRole:
        return kind;
    case NameRole:
        if (kind == EvidenceTile)
            return m_evidences.at(row).name;
        return kind == NewImageTile ? m_newImages.at(newIndex).name : QStringLiteral(" ");
    case ImgRole:
        return kind == EvidenceTile ? m_evidences.at(row).img : QString();
    case PathRole:
        return kind == NewImageTile ? m_newImages.at(newIndex).path : QString();
    case NewIndexRole:
        return kind == NewImageTile ? newIndex : -1;
    case SpokenNameRole: {
        const QString name = data(index, NameRole).toString();
        // Rows count from 0 but the spoken number from 1, so a nameless first image is read as
        // "证据图片 1".
        if (kind == EvidenceTile && name.trimmed().isEmpty())
            return QStringLiteral("证据图片 %1").arg(row + 1);
        return kind == AddTile ? QStringLiteral("添加图片") : name;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ImageGridModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {NameRole, "name"},
        {ImgRole, "img"},
        {PathRole, "path"},
        {NewIndexRole, "newIndex"},
        {SpokenNameRole, "spokenName"},
    };
}

void ImageGridModel::setEvidences(const QList<DraftEvidence> &evidences)
{
    if (evidences == m_evidences)
        return;
    const int oldCount = int(m_evidences.size());
    // Both steps are skipped for an empty list, because a row range must not end before it starts.
    // Removing and inserting rather than resetting the model leaves the new images and the add
    // tile in place for the views.
    if (oldCount > 0) {
        beginRemoveRows({}, 0, oldCount - 1);
        m_evidences.clear();
        endRemoveRows();
    }
    if (!evidences.isEmpty()) {
        beginInsertRows({}, 0, int(evidences.size()) - 1);
        m_evidences = evidences;
        endInsertRows();
    }
    Q_EMIT evidencesChanged();
}

bool ImageGridModel::addImage(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (!isSupportedPicture(path)) {
        Feedback::instance()->showToast(kRefusal);
        return false;
    }
    addImage(NewImageItem{QFileInfo(path).fileName(), path});
    return true;
}

// Takes the item without checking its file; the URL overload does that before calling here.
void ImageGridModel::addImage(const NewImageItem &item)
{
    // Added images go before the add tile, in the order they were picked.
    const int row = int(m_evidences.size() + m_newImages.size());
    beginInsertRows({}, row, row);
    m_newImages.append(item);
    endInsertRows();
    Q_EMIT newImagesChanged();
}

void ImageGridModel::removeImage(int newIndex)
{
    if (newIndex < 0 || newIndex >= m_newImages.size())
        return;
    // With 2 evidences and 3 new images, removing newIndex 0 takes out row 2. The two images left
    // then stand at rows 2 and 3, and both report a changed NewIndexRole.
    const int row = int(m_evidences.size()) + newIndex;
    beginRemoveRows({}, row, row);
    m_newImages.removeAt(newIndex);
    endRemoveRows();
    // Rows after the removed one now stand at a lower position among the new images.
    if (newIndex < m_newImages.size())
        Q_EMIT dataChanged(index(row), index(row + int(m_newImages.size()) - newIndex - 1), {NewIndexRole});
    Q_EMIT newImagesChanged();
}
