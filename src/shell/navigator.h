#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Navigation by route name. Every navigation pushes on top of the one stack; the window
// resolves the name through its route table.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Navigator *instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void push(const QString &route);

Q_SIGNALS:
    void pushRequested(const QString &route);

private:
    explicit Navigator(QObject *parent = nullptr);
};
