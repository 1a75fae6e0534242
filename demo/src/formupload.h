#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

class QFile;

namespace demo {

struct UploadedFile
{
    std::string partName;
    QString fileName;   // as the client sent it; kept as data, never used as a path
    QString storedPath; // server-made name inside the target folder
    qint64 size = 0;
    QByteArray head;    // the first bytes, for judging the content
};

// Reads a multipart/form-data body as it arrives: the named text parts into memory (they
// are small and capped), every other part straight into a new file with a server-made
// name in the target folder. The files of a refused or unclaimed upload are removed.
class FormUpload
{
public:
    struct Limits
    {
        qint64 maxFileBytes = 0;
        qint64 maxTextBytes = 64 * 1024;
        std::size_t maxFiles = 1;
    };

    FormUpload(QString targetFolder, std::set<std::string> textParts, Limits limits);
    ~FormUpload();
    FormUpload(const FormUpload &) = delete;
    FormUpload &operator=(const FormUpload &) = delete;

    // Returns 0 once the whole form is read, else the HTTP status to answer with;
    // errorText() then says why.
    int read(const httplib::Request &req, httplib::Response &res,
             const httplib::ContentReader &reader);
    QString errorText() const { return errorText_; }

    bool hasText(const std::string &name) const;
    QString text(const std::string &name) const;
    const std::vector<UploadedFile> &files() const { return files_; }

    // The caller has recorded the stored files; they are no longer removed.
    void keepFiles() { keep_ = true; }

private:
    bool beginPart(const std::string &name, const std::string &fileName);
    bool receive(const char *data, std::size_t length);
    // Records the first reason to refuse the form; the body is still read to its end.
    bool refuse(int status, const QString &text);
    void closeFile();

    const QString targetFolder_;
    const std::set<std::string> textParts_;
    const Limits limits_;
    std::map<std::string, std::string> texts_;
    std::vector<UploadedFile> files_;
    std::string *currentText_ = nullptr;
    std::unique_ptr<QFile> currentFile_;
    std::size_t bodyBytes_ = 0;
    int status_ = 0;
    QString errorText_;
    bool keep_ = false;
};

} // namespace demo
