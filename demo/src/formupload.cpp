/*
 * Takes in a multipart form piece by piece, with text parts going to memory and files to disk,
 * under limits on size and number. read() drives it: the HTTP library calls beginPart() at each
 * part and receive() for the bytes that follow, and currentText_ or currentFile_ says where those
 * bytes go. The first refusal is stored in status_, after which further data is dropped. Stored
 * files belong to this object until keepFiles() is called; otherwise the destructor deletes them.
 */
#include "formupload.h"

#include "contentsniffer.h"
#include "replies.h"
#include "requestbody.h"

#include <QFile>
#include <QUuid>
#include <httplib.h>

namespace demo {

FormUpload::FormUpload(QString targetFolder, std::set<std::string> textParts, Limits limits)
    : targetFolder_(std::move(targetFolder))
    , textParts_(std::move(textParts))
    , limits_(limits)
{
}

FormUpload::~FormUpload()
{
    // Closed before removal, because some platforms refuse to delete an open file.
    closeFile();
    if (keep_)
        return;
    for (const UploadedFile &file : files_)
        QFile::remove(file.storedPath);
}

int FormUpload::read(const httplib::Request &req, httplib::Response &res,
                     const httplib::ContentReader &reader)
{
    // The body is drained here as well, so that the client can finish sending before it gets the
    // answer.
    if (!req.is_multipart_form_data()) {
        drainBody(req, res, reader);
        refuse(400, QStringLiteral("请求体须为 multipart/form-data 表单"));
        return status_;
    }
    const bool complete = reader(
        [this](const httplib::MultipartFormData &part) {
            return beginPart(part.name, part.filename);
        },
        [this](const char *data, std::size_t length) { return receive(data, length); });
    closeFile();
    if (complete)
        return status_;
    // Part of the body may still be unread, and on a kept-alive connection it would be taken for
    // the next request.
    closeAfterReply(res);
    if (status_ == 0) {
        // The library refused the body: too long by its length, or not a well-formed form.
        refuse(res.status == 413 ? 413 : 400,
               res.status == 413 ? statusMessage(413) : QStringLiteral("表单格式错误"));
    }
    return status_;
}

bool FormUpload::beginPart(const std::string &name, const std::string &fileName)
{
    closeFile();
    // Cleared for each part, so bytes of a new part cannot end up in the previous text field.
    currentText_ = nullptr;
    if (status_ != 0)
        return true; // already refused; the rest of the body is only read and dropped
    if (name.empty())
        return refuse(400, QStringLiteral("表单中有未命名的部分"));
    if (textParts_.count(name)) {
        if (texts_.count(name))
            return refuse(400, QStringLiteral("表单字段 %1 重复").arg(QString::fromStdString(name)));
        // Creates the entry at once, so a field sent without content still counts as present. The
        // pointer stays valid because std::map does not move its elements.
        currentText_ = &texts_[name];
        return true;
    }
    // Checked before adding: with a limit of 1 the first file finds 0 stored and passes, the
    // second finds 1 and is refused.
    if (files_.size() >= limits_.maxFiles)
        return refuse(400, QStringLiteral("表单中的文件过多"));
    UploadedFile file;
    file.partName = name;
    file.fileName = QString::fromStdString(fileName);
    file.storedPath = targetFolder_ + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128);
    currentFile_ = std::make_unique<QFile>(file.storedPath);
    // NewOnly makes opening fail if the name exists, so no stored file is overwritten.
    if (!currentFile_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        currentFile_.reset();
        return refuse(500, QStringLiteral("无法保存上传的文件"));
    }
    // Recorded only after a successful open, so the destructor removes just the files this upload
    // created.
    files_.push_back(std::move(file));
    return true;
}

// Called any number of times per part, with pieces of any length. Bytes are counted even after a
// refusal, so a refused body cannot run on without end.
bool FormUpload::receive(const char *data, std::size_t length)
{
    // Chunked bodies carry no length for the library to check up front; past the limit
    // reading stops, which is the one case that gives up on the connection.
    bodyBytes_ += length;
    if (bodyBytes_ > kMaxBodyBytes) {
        refuse(413, statusMessage(413));
        return false;
    }
    if (status_ != 0)
        return true;
    if (currentText_) {
        // Tested before appending, so the text never grows past the limit: with 65536 allowed and
        // 65000 held, 536 more bytes fit and 537 are refused.
        if (qint64(currentText_->size() + length) > limits_.maxTextBytes)
            return refuse(413, QStringLiteral("表单字段过长"));
        currentText_->append(data, length);
        return true;
    }
    if (!currentFile_)
        return refuse(400, QStringLiteral("表单格式错误"));
    UploadedFile &file = files_.back();
    if (file.size + qint64(length) > limits_.maxFileBytes)
        return refuse(413, QStringLiteral("文件过大"));
    // Fills up across pieces: after 40 bytes, a piece of 100 adds just the missing 24 to reach 64.
    if (file.head.size() < kSniffBytes)
        file.head.append(data, int(std::min<std::size_t>(length, kSniffBytes - file.head.size())));
    if (currentFile_->write(data, qint64(length)) != qint64(length))
        return refuse(500, QStringLiteral("无法保存上传的文件"));
    file.size += qint64(length);
    return true;
}

// Returns true so that callers can refuse and go on reading in one statement. Later reasons do not
// replace the first.
bool FormUpload::refuse(int status, const QString &text)
{
    if (status_ == 0) {
        status_ = status;
        errorText_ = text;
    }
    closeFile();
    currentText_ = nullptr;
    // Keep reading: answering before the client has sent its whole body would make many
    // clients lose the answer in a connection reset.
    return true;
}

void FormUpload::closeFile()
{
    if (currentFile_)
        currentFile_->close();
    currentFile_.reset();
}

bool FormUpload::hasText(const std::string &name) const
{
    return texts_.count(name) > 0;
}

// An absent field and an empty one both give an empty string; hasText() tells them apart.
QString FormUpload::text(const std::string &name) const
{
    const auto it = texts_.find(name);
    return it == texts_.end() ? QString() : QString::fromStdString(it->second);
}

} // namespace demo
