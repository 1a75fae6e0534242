#pragma once

#include "docitem.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A law or case written as an A4 PDF: the title as a heading, the issuing unit and the time
// under it, then the text with its tables, lists and emphasis, and the page number in each
// page's footer. The text is set in the program's CJK faces, which the PDF embeds. The writing
// runs on a worker under the loading overlay.
class DocPdfExport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DocItem doc READ doc WRITE setDoc NOTIFY docChanged)
    // Where the save dialog starts: the documents folder and the title made safe as a name.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY docChanged)
    // A PDF is being written: a second request waits until it has ended.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static inline const QString kStatus = QStringLiteral("正在导出PDF，请稍候...");

    using QObject::QObject;

    DocItem doc() const { return m_doc; }
    void setDoc(const DocItem &doc);
    QUrl suggestedFile() const;
    bool busy() const { return m_busy; }

    // Writes the document to file (a local file the save dialog chose) without waiting.
    Q_INVOKABLE void save(const QUrl &file);
    QCoro::Task<bool> saveTask(QUrl file);

    // The title as a file name that every system takes: no separators, reserved characters or
    // control characters, no trailing dots or spaces, not a device name, at most 100 characters;
    // "文档" when nothing is left.
    static QString safeFileName(const QString &title);
    // Writes the PDF; "" on success, else the reason. Touches nothing but its arguments.
    static QString writePdf(const DocItem &doc, const QString &path);

Q_SIGNALS:
    void docChanged();
    void busyChanged();
    // The PDF is complete at path.
    void saved(const QString &path);

private:
    void setBusy(bool busy);

    DocItem m_doc;
    bool m_busy = false;
};
