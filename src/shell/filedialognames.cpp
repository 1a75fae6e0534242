#include "filedialognames.h"

#include "thememodel.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

void setAccessibleName(QQuickItem *item, const QString &name)
{
    if (!item)
        return;
    // Written as the item's own QML would write it, through its context's imports.
    QQmlProperty property(item, QStringLiteral("Accessible.name"), qmlContext(item));
    if (property.isValid() && property.read().toString() != name)
        property.write(name);
}

QList<QQuickItem *> itemsUnder(QQuickItem *root)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

// The popup item of Qt Quick's file dialog in the window, when it is shown.
QQuickItem *dialogItem(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    // The overlay with the popups stands beside the content, under the window's root.
    QQuickItem *root = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
    for (QQuickItem *item : itemsUnder(root)) {
        if (item->inherits("QQuickPopupItem") && item->isVisible()) {
            QObject *popup = item->parent();
            // Qt's file dialog popup: a dialog that shows a folder.
            if (popup && popup->inherits("QQuickDialog") && popup->metaObject()->indexOfProperty("currentFolder") >= 0)
                return item;
        }
    }
    return nullptr;
}

} // namespace

FileDialogNames::FileDialogNames(QObject *parent)
    : QObject(parent)
{
    m_refresh.setInterval(kRefreshMilliseconds);
    connect(&m_refresh, &QTimer::timeout, this, &FileDialogNames::nameItems);
}

void FileDialogNames::setDialog(QObject *dialog)
{
    if (m_dialog == dialog)
        return;
    if (m_dialog)
        disconnect(m_dialog, nullptr, this, nullptr);
    m_dialog = dialog;
    if (dialog) {
        // The dialog's items exist once it has been asked to open; they are named right after.
        connect(dialog, SIGNAL(visibleChanged()), this, SLOT(nameItems()), Qt::QueuedConnection);
    }
    Q_EMIT dialogChanged();
}

void FileDialogNames::nameItems()
{
    auto *window = m_dialog ? qobject_cast<QQuickWindow *>(m_dialog->property("parentWindow").value<QWindow *>()) : nullptr;
    const bool open = m_dialog && m_dialog->property("visible").toBool();
    // Rows are made as a folder's files arrive and as the list scrolls: while the dialog is
    // open, what it shows is named again a few times a second.
    if (open && !m_refresh.isActive())
        m_refresh.start();
    else if (!open)
        m_refresh.stop();
    if (!open)
        return;
    QQuickItem *root = dialogItem(window);
    if (!root)
        return;
    // The dialog itself, by the title the program gives it.
    const QString title = m_dialog->property("title").toString();
    setAccessibleName(root, title.isEmpty() ? kDialog : title);
    for (QQuickItem *item : itemsUnder(root)) {
        if (item->inherits("QQuickScrollBar")) {
            setAccessibleName(item, kScrollBar);
        } else if (item->inherits("QQuickFolderBreadcrumbBar")) {
            setAccessibleName(item->property("upButton").value<QQuickItem *>(), kUpButton);
            setAccessibleName(item->property("textField").value<QQuickItem *>(), kPathField);
        } else if (item->objectName() == QLatin1String("fileDialogListView")) {
            setAccessibleName(item, kFileList);
            watchList(item);
        } else if (item->objectName().startsWith(QLatin1String("fileDialogDelegate"))) {
            nameRow(item);
        } else if (item->objectName() == QLatin1String("fileNameTextField")) {
            setAccessibleName(item, kFileName);
        } else if (item->inherits("QQuickComboBox")) {
            setAccessibleName(item, kTypeFilter);
        }
    }
}

void FileDialogNames::nameRow(QQuickItem *row)
{
    setAccessibleName(row, row->property("fileName").toString());
    // Size and date are drawn in Material's hint grey, under 4.5:1 on the row: the theme's
    // readable grey instead.
    if (auto *label = row->property("contentItem").value<QQuickItem *>())
        label->setProperty("fileDetailRowTextColor", ThemeModel::instance()->themeData().secondaryTextColor);
}

void FileDialogNames::nameRowsLater()
{
    QTimer::singleShot(0, this, &FileDialogNames::nameItems);
}

void FileDialogNames::watchList(QQuickItem *list)
{
    if (m_watchedList == list)
        return;
    m_watchedList = list;
    auto *rows = list->property("contentItem").value<QQuickItem *>();
    if (!rows)
        return;
    // Rows are made as another folder shows or the list scrolls.
    // The list lays out the rows it makes, which changes its content's extent.
    connect(list, SIGNAL(contentHeightChanged()), this, SLOT(nameRowsLater()));
    connect(list, SIGNAL(countChanged()), this, SLOT(nameRowsLater()));
}
