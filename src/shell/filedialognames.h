#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Names the parts of Qt Quick's own file dialog for assistive technology, which Qt leaves
// unnamed: each row by its file's name, the parent-folder button, the path field, the list, the
// type filter and the file-name field. The dialog is Qt's QML; its items are reached from
// outside each time it opens, and rows made later (another folder, scrolling) are named as
// they come.
class FileDialogNames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The FileDialog to name.
    Q_PROPERTY(QObject *dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
public:
    static inline const QString kDialog = QStringLiteral("打开文件");
    static inline const QString kScrollBar = QStringLiteral("垂直滚动条");
    static inline const QString kUpButton = QStringLiteral("上一级文件夹");
    static inline const QString kPathField = QStringLiteral("文件路径");
    static inline const QString kFileList = QStringLiteral("文件列表");
    static inline const QString kTypeFilter = QStringLiteral("文件类型");
    static inline const QString kFileName = QStringLiteral("文件名");

    static constexpr int kRefreshMilliseconds = 250;

    explicit FileDialogNames(QObject *parent = nullptr);

    QObject *dialog() const { return m_dialog; }
    void setDialog(QObject *dialog);

    // Names what the open dialog shows now (also called when it opens).
    Q_INVOKABLE void nameItems();

Q_SIGNALS:
    void dialogChanged();

private Q_SLOTS:
    void nameRowsLater();

private:
    void nameRow(QQuickItem *row);
    void watchList(QQuickItem *list);

    QPointer<QObject> m_dialog;
    QPointer<QQuickItem> m_watchedList;
    QTimer m_refresh;
};
