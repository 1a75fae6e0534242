#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QFile>

#include <memory>
#include <vector>

class QHttpMultiPart;
class QObject;

// A multipart/form-data body of text fields and files, in the order they were added.
// File parts are streamed from disk: nothing of a file is read into memory, and the
// total length is known before sending.
class MultipartForm
{
public:
    MultipartForm();
    ~MultipartForm();
    MultipartForm(MultipartForm &&) noexcept;
    MultipartForm &operator=(MultipartForm &&) noexcept;

    void addField(const QString &name, const QString &value);
    // The part's file name is the last component of path; its type application/octet-stream.
    void addFile(const QString &name, const QString &path);

    // Opens every file part. Returns the first file's error text ("" when all opened);
    // callers check this before they show progress or send anything.
    QString openFiles();

    // Builds the body; files not yet open are opened now (a failure leaves that part empty,
    // so check openFiles first). The open files move into the returned object.
    QHttpMultiPart *build(QObject *parent = nullptr);

    bool isEmpty() const { return m_fields.isEmpty() && m_files.empty(); }

    // Content-Disposition value with name and file name escaped the way browsers do
    // (", CR and LF percent-encoded), so a value cannot break out of its header.
    static QByteArray contentDisposition(const QString &name, const QString &fileName = {});

private:
    struct Field {
        QString name;
        QString value;
    };
    struct FilePart {
        QString name;
        QString path;
        std::unique_ptr<QFile> file;
    };
    QList<Field> m_fields;
    std::vector<FilePart> m_files;
    // Parts keep the order in which they were added across both kinds.
    QList<std::pair<bool, qsizetype>> m_order; // (isFile, index)
};
