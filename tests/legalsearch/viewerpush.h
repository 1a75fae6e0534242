#pragma once

#include "docitem.h"
#include "screenharness.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QString>
#include <QUrl>

#include <memory>

// Pushes a document viewer ("MdDocDetail" or "WebDocDetail") for doc on the program's
// navigation stack, as the lists do when a row is opened. True when the push was made.
inline bool pushViewer(ScreenHarness &screens, const QString &viewer, const DocItem &doc)
{
    QQmlComponent pusher(screens.engine());
    pusher.setData("import QtQuick\nimport Tallyra.LegalSearch\n"
                   "QtObject { required property var stack; required property docItem doc; required property url viewer\n"
                   "  Component.onCompleted: stack.push(viewer, { doc: doc }) }",
                   QUrl("qrc:/pusher.qml"));
    std::unique_ptr<QObject> pushed(pusher.createWithInitialProperties(
        {{"stack", QVariant::fromValue(screens.findObject("navigationStack"))},
         {"doc", QVariant::fromValue(doc)},
         {"viewer", QUrl("qrc:/qt/qml/Tallyra/LegalSearch/" + viewer + ".qml")}}));
    return pushed != nullptr;
}
