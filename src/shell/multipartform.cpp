/*
 * Collects text fields and files in two separate lists, while m_order records for each part which
 * list holds it and at what index, so that takeParts can rebuild the mixed sequence. A file is
 * remembered by its path when added and opened later, by openFiles or else by takeParts. Taking
 * the parts moves the open files out but leaves names, paths and order in place, so another call
 * would open the files afresh.
 */
#include "multipartform.h"

#include <QFile>
#include <QFileInfo>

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
    // The index is read before the append, so it is the place the new entry is about to take:
    // field, file, field gives (false, 0), (true, 0), (false, 1).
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
    // Stops at the first failure; files opened before it stay open, and a repeated call skips them
    // and tries the rest again.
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

std::vector<MultipartForm::Part> MultipartForm::takeParts()
{
    std::vector<Part> parts;
    parts.reserve(size_t(m_order.size()));
    for (const auto &[isFile, index] : std::as_const(m_order)) {
        Part part;
        if (!isFile) {
            const Field &field = m_fields.at(index);
            part.name = escapeHeaderValue(field.name);
            // Non-ASCII values say how their bytes are to be read.
            if (!isAscii(field.value)) {
                part.type = "text/plain; charset=utf-8";
                part.headers.append("content-transfer-encoding: binary");
            }
            part.data = field.value.toUtf8();
        } else {
            FilePart &file = m_files[size_t(index)];
            if (!file.file || !file.file->isOpen()) {
                auto device = std::make_unique<QFile>(file.path);
                if (device->open(QIODevice::ReadOnly))
                    file.file = std::move(device);
            }
            part.name = escapeHeaderValue(file.name);
            part.fileName = escapeHeaderValue(QFileInfo(file.path).fileName());
            if (part.fileName.isNull())
                part.fileName = QByteArray(""); // a file part always names its file, even as ""
            part.type = "application/octet-stream";
            part.file = std::move(file.file);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}
