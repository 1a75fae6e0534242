#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One document of a search result page, cleaned for display. Built once, never changed.
struct DocItem {
    Q_GADGET
    QML_VALUE_TYPE(docItem)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
public:
    QString title; // tags removed
    QString content; // the document's HTML as sent, "N/A" when absent
    QString time; // normalised date, "N/A" when absent
    QString unit; // issuing unit, tags removed, "" when absent

    bool operator==(const DocItem &) const = default;
};

// One page of a search: the server's number of matches and the page's documents.
struct DocResult {
    qint64 total = 0;
    QList<DocItem> items;
};
