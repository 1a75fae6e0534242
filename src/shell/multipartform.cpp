#include "multipartform.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

QByteArray escapeHeaderValue(const QString &value)
{
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

} // namespace

MultipartForm::MultipartForm() = default;
MultipartForm::~MultipartForm() = default;
MultipartForm::MultipartForm(MultipartForm &&) noexcept = default;
MultipartForm &MultipartForm::operator=(MultipartForm &&) noexcept = default;

void MultipartForm::addField(const QString &name, const QString &value)
{
    m_order.append({false, m_fields.size()});
    m_fields.append({name, value});
}

void MultipartForm::addFile(const QString &name, const QString &path)
{
    m_order.append({true, qsizetype(m_files.size())});
    m_files.push_back({name, path, nullptr});
}

QString MultipartForm::openFiles()
{
    for (FilePart &part : m_files) {
        if (part.file && part.file->isOpen())
            continue;
        auto file = std::make_unique<QFile>(part.path);
        if (!file->open(QIODevice::ReadOnly))
            return file->errorString();
        part.file = std::move(file);
    }
    return {};
}

QByteArray MultipartForm::contentDisposition(const QString &name, const QString &fileName)
{
    QByteArray value = "form-data; name=\"" + escapeHeaderValue(name) + '"';
    if (!fileName.isNull())
        value += "; filename=\"" + escapeHeaderValue(fileName) + '"';
    return value;
}

QHttpMultiPart *MultipartForm::build(QObject *parent)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const auto &[isFile, index] : std::as_const(m_order)) {
        QHttpPart part;
        if (!isFile) {
            const Field &field = m_fields.at(index);
            part.setRawHeader("Content-Disposition", contentDisposition(field.name));
            // Non-ASCII values say how their bytes are to be read.
            if (!isAscii(field.value)) {
                part.setRawHeader("content-type", "text/plain; charset=utf-8");
                part.setRawHeader("content-transfer-encoding", "binary");
            }
            part.setBody(field.value.toUtf8());
        } else {
            FilePart &file = m_files[size_t(index)];
            if (!file.file || !file.file->isOpen()) {
                file.file = std::make_unique<QFile>(file.path);
                file.file->open(QIODevice::ReadOnly);
            }
            part.setRawHeader("Content-Disposition",
                              contentDisposition(file.name, QFileInfo(file.path).fileName()));
            part.setRawHeader("Content-Type", "application/octet-stream");
            // The multipart object owns the open file from here on; it is read as the body goes out.
            QFile *device = file.file.release();
            device->setParent(multi);
            part.setBodyDevice(device);
        }
        multi->append(part);
    }
    return multi;
}
