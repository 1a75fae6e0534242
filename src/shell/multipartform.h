#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QFile>

#include <memory>
#include <vector>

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

    // One part of the body as the HTTP layer sends it: its Content-Disposition name and file
    // name, already escaped the way browsers do it (", CR and LF percent-encoded, so a value
    // cannot break out of its header), its content type, further header lines, and either a
    // field's value or the whole content of an open file.
    struct Part {
        QByteArray name;
        QByteArray fileName; // null for a field
        QByteArray type;     // empty: none
        QList<QByteArray> headers; // complete lines without CRLF
        QByteArray data;
        std::unique_ptr<QFile> file; // open, read from its start as the body goes out
    };

    // The parts in the order added; files not yet open are opened now (a failure leaves that
    // part without a file, so check openFiles first). The open files move into the parts.
    std::vector<Part> takeParts();

    bool isEmpty() const { return m_fields.isEmpty() && m_files.empty(); }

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
