#include "accessiblebusy.h"

#include <QAccessible>
#include <QtQml/qqml.h>

const AccessibleBusy *AccessibleBusy::of(const QObject *item)
{
    return qobject_cast<const AccessibleBusy *>(
        qmlAttachedPropertiesObject<AccessibleBusy>(const_cast<QObject *>(item), false));
}

void AccessibleBusy::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
    QObject *button = parent();
    if (!button)
        return;
    // The button's interface is of another kind while busy (see accessibletext.cpp): the cached
    // one goes, and assistive technology hears of the change.
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    QAccessible::State changed;
    changed.busy = true;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}
