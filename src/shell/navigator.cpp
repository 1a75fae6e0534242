/*
 * Turns a route name into a signal on one shared object, which create also hands to the QML engine
 * as its singleton.
 */
#include "navigator.h"

#include <QJSEngine>
#include <QQmlEngine>

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{
}

Navigator *Navigator::instance()
{
    static Navigator *navigator = new Navigator();
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void Navigator::push(const QString &route)
{
    Q_EMIT pushRequested(route);
}
