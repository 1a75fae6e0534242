#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The audit platform's records as the client reads them. They are plain values, built once
// by the reply reader and never changed; copies share their data.

// One stored evidence image of a working paper: a caption and the picture as Base64 text
// (bare or as a "data:image/...;base64," URI).
struct DraftEvidence {
    Q_GADGET
    QML_VALUE_TYPE(draftEvidence)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString img MEMBER img CONSTANT)
public:
    QString name;
    QString img;
    bool operator==(const DraftEvidence &) const = default;
};

// One working paper of an audit project.
struct DraftItem {
    Q_GADGET
    QML_VALUE_TYPE(draftItem)
    Q_PROPERTY(QString draftid MEMBER draftid CONSTANT)
    Q_PROPERTY(QString draftname MEMBER draftname CONSTANT)
    Q_PROPERTY(QString draftstatus MEMBER draftstatus CONSTANT)
    Q_PROPERTY(QString draftnumber MEMBER draftnumber CONSTANT)
    Q_PROPERTY(QString audititem MEMBER audititem CONSTANT)
    Q_PROPERTY(QString auditedunit MEMBER auditedunit CONSTANT)
    Q_PROPERTY(QString writername MEMBER writername CONSTANT)
    Q_PROPERTY(QString writedate MEMBER writedate CONSTANT)
    Q_PROPERTY(QString factstatement MEMBER factstatement CONSTANT)
    Q_PROPERTY(QList<DraftEvidence> draftevidences MEMBER draftevidences CONSTANT)
public:
    QString draftid;
    QString draftname;
    QString draftstatus;
    QString draftnumber;
    QString audititem;
    QString auditedunit;
    QString writername;
    QString writedate;
    QString factstatement;
    QList<DraftEvidence> draftevidences;
    bool operator==(const DraftItem &) const = default;
};

// One audit project with its working papers.
struct ProjectInfo {
    Q_GADGET
    QML_VALUE_TYPE(projectInfo)
    Q_PROPERTY(QString projectname MEMBER projectname CONSTANT)
    Q_PROPERTY(QList<DraftItem> drafts MEMBER drafts CONSTANT)
public:
    QString projectname;
    QList<DraftItem> drafts;
    bool operator==(const ProjectInfo &) const = default;
};

// An image picked for submission and not yet sent.
struct NewImageItem {
    Q_GADGET
    QML_VALUE_TYPE(newImageItem)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
public:
    QString name; // the file name
    QString path; // the full local path
    bool operator==(const NewImageItem &) const = default;
};
