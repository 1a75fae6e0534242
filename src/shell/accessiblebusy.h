#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Marks a button whose request is under way, for assistive technology: `AccessibleBusy.busy:
// true` on a button makes it read as busy and unavailable, with no action to perform
// (Qt Quick 6.4 has no Accessible.busy). ButtonBusyIndicator sets it on its button.
class AccessibleBusy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached to a button: AccessibleBusy.busy")
    QML_ATTACHED(AccessibleBusy)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
public:
    using QObject::QObject;

    static AccessibleBusy *qmlAttachedProperties(QObject *object) { return new AccessibleBusy(object); }
    // The mark of this item, or null when it has none.
    static const AccessibleBusy *of(const QObject *item);

    bool busy() const { return m_busy; }
    void setBusy(bool busy);

Q_SIGNALS:
    void busyChanged();

private:
    bool m_busy = false;
};
