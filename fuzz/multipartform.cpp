// The multipart form builder with any field names, file names and contents: every part comes
// out whole and in order, and nothing in a name, file name or value can end its header line
// or its quoted value early (which would let it add headers of its own).
//
// Input: parts separated by 0x1E; a part is "name 0x1F value" (a text field) or
// "name 0x1F file name 0x1F content" (a file).

#include "fuzzinput.h"
#include "multipartform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Input {
    QString name;
    QString fileName; // null for a text field
    QByteArray content;
};

// A name the file system can hold: the builder names a file part after its file.
bool usableFileName(const QString &name)
{
#if defined(Q_OS_WIN)
    // What Windows keeps out of file names; a name ending in a dot or space loses it.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"\\|?*").contains(c))
            return false;
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
#endif
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(QChar(0)) && name.toUtf8().size() <= 200 && QFile::decodeName(QFile::encodeName(name)) == name;
}

QTemporaryDir *workFolder()
{
    static QTemporaryDir *dir = new QTemporaryDir();
    return dir;
}

// Safe inside a quoted header value on a header line of its own.
bool headerSafe(const QByteArray &value)
{
    return !value.contains('"') && !value.contains('\r') && !value.contains('\n');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    return workFolder()->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<Input> inputs;
    const QList<QByteArray> records = inputBytes(data, size).split('\x1e');
    for (const QByteArray &record : records) {
        const QList<QByteArray> fields = record.split('\x1f');
        if (fields.size() == 2)
            inputs.append({QString::fromUtf8(fields[0]), QString(), fields[1]});
        else if (fields.size() == 3 && usableFileName(QString::fromUtf8(fields[1])))
            inputs.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2]});
    }
    if (inputs.isEmpty() || inputs.size() > 16)
        return 0;

    // Each file in a folder of its own, so that two parts may share a file name.
    const QDir work(workFolder()->path());
    MultipartForm form;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const Input &input = inputs[i];
        if (input.fileName.isNull()) {
            form.addField(input.name, QString::fromUtf8(input.content));
            continue;
        }
        const QString folder = QString::number(i);
        work.mkpath(folder);
        QFile file(work.filePath(folder + u'/' + input.fileName));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(input.content) == input.content.size());
        file.close();
        form.addFile(input.name, file.fileName());
    }
    FUZZ_CHECK(form.openFiles().isEmpty());

    std::vector<MultipartForm::Part> parts = form.takeParts();
    FUZZ_CHECK(parts.size() == size_t(inputs.size()));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const Input &input = inputs[i];
        MultipartForm::Part &part = parts[size_t(i)];
        FUZZ_CHECK(headerSafe(part.name));
        FUZZ_CHECK(headerSafe(part.type));
        for (const QByteArray &line : std::as_const(part.headers))
            FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
        if (input.fileName.isNull()) {
            FUZZ_CHECK(part.fileName.isNull() && !part.file);
            FUZZ_CHECK(part.data == QString::fromUtf8(input.content).toUtf8());
        } else {
            FUZZ_CHECK(!part.fileName.isNull() && headerSafe(part.fileName));
            FUZZ_CHECK(part.file && part.file->isOpen());
            FUZZ_CHECK(part.file->readAll() == input.content);
        }
    }
    parts.clear(); // closes the files before their folders go
    for (qsizetype i = 0; i < inputs.size(); ++i)
        QDir(work.filePath(QString::number(i))).removeRecursively();
    return 0;
}
