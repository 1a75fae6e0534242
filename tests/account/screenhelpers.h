#pragma once

#include "screenharness.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>

// The screen is on top of the stack and its push transition has ended, so clicks land on it.
inline bool showing(const ScreenHarness &harness, const QString &objectName)
{
    QQuickItem *screen = harness.currentScreen();
    QObject *stack = harness.findObject(QStringLiteral("navigationStack"));
    return screen && stack && screen->objectName() == objectName && !stack->property("busy").toBool();
}

// Evaluates a QML expression with the imports of the given item, as the screen itself would
// (the QML singletons of one engine are that engine's own).
inline QVariant evaluateIn(QQuickItem *item, const QString &expression)
{
    QQmlExpression qml(qmlContext(item), item, expression);
    return qml.evaluate();
}
