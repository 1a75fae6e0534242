/*
 * Presents the stored tasks to QML views as a flat list: a view learns the property names from
 * roleNames and fetches each value through data. The language name and the state label are not
 * stored but worked out from the task's numbers at every read. A new list is swapped in inside a
 * model reset, so views discard their rows and read again.
 */
#include "asrtasklistmodel.h"

#include "languagetable.h"

#include <replyreading.h>

int AsrTaskListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invalid root index has rows; a count for a valid parent would make each task look
    // like a branch.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant AsrTaskListModel::data(const QModelIndex &index, int role) const
{
    // Protects the at() below: a row outside the list gives an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AsrResponseItem &task = m_tasks.at(index.row());
    switch (role) {
    case IdRole:
        return task.id;
    case Qt::DisplayRole:
    case FileNameRole:
        return task.fileName;
    case LanguageRole:
        return task.language;
    case LanguageNameRole:
        return getLanguageName(task.language);
    case StartTimeRole:
        return task.startTime;
    case OssNoneWordRole:
        return task.ossNoneWord;
    case StateRole:
        return task.state;
    case StateLabelRole:
        return stateLabel(task.state);
    default:
        return {};
    }
}

QHash<int, QByteArray> AsrTaskListModel::roleNames() const
{
    return {
        {IdRole, "taskId"},
        {FileNameRole, "fileName"},
        {LanguageRole, "language"},
        {LanguageNameRole, "languageName"},
        {StartTimeRole, "startTime"},
        {OssNoneWordRole, "ossNoneWord"},
        {StateRole, "taskState"},
        {StateLabelRole, "stateLabel"},
    };
}

void AsrTaskListModel::setTasks(QList<AsrResponseItem> tasks)
{
    const int before = count();
    beginResetModel();
    QList<AsrResponseItem> old = std::exchange(m_tasks, std::move(tasks));
    endResetModel();
    // A large list takes a while to free: not on the event loop.
    releaseOnWorker(std::move(old));
    // Replacing five tasks by five others resets the views but emits nothing here.
    if (count() != before)
        Q_EMIT countChanged();
}

QString AsrTaskListModel::stateLabel(qint64 state)
{
    switch (state) {
    case 0:
        return QStringLiteral("识别完成");
    case 1:
        return QStringLiteral("识别中");
    case 2:
        return QStringLiteral("识别失败");
    case 3:
        return QStringLiteral("全部");
    default:
        return {};
    }
}
