#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One recognition language: its display name and the code the service expects.
struct LanguageItem {
    QString name;
    QString value;
};

// A group of the language table ("中文", "外语") with its languages in table order.
struct LanguageGroup {
    QString name;
    QList<LanguageItem> items;
};

// The recognition languages, grouped, in the order the pickers list them.
const QList<LanguageGroup> &languageMap();

// The languages of a group, or nullptr when the table has no such group.
const QList<LanguageItem> *languagesOf(const QString &group);

// Display name for a task's language number; "普通话" when the table has no such code.
QString getLanguageName(qint64 language);

// {name, value} maps, the shape QML drop-down lists read.
QVariantList languageItemsToVariant(const QList<LanguageItem> &items);
