/*
 * Keeps accounts and projects in memory, backed by JSON files, and evidence pictures as separate
 * files in a folder. load must succeed before the other calls have anything to work on. mutex_
 * guards accounts_ and projects_: readers copy what they need under the lock and do slow work
 * outside it, while submit holds it until the change is on disk and in memory. data_ is a
 * reference, so the DataFolder must outlive the store.
 */
#include "platformstore.h"

#include "contentsniffer.h"
#include "passwordhash.h"

#include <QFile>
#include <QJsonObject>

namespace demo {

namespace {
const QString kAccountsFile = QStringLiteral("platform/accounts.json");
const QString kProjectsFile = QStringLiteral("platform/projects.json");
const QString kEvidenceFolder = QStringLiteral("platform/evidence");

// Members of a working paper that the list passes on as they are stored.
const char *const kDraftTexts[] = {"draftid",     "draftname",  "draftstatus",
                                   "draftnumber", "audititem",  "auditedunit",
                                   "writername",  "writedate",  "factstatement"};
} // namespace

PlatformStore::PlatformStore(const DataFolder &data)
    : data_(data)
{
}

QString PlatformStore::evidenceFolder() const
{
    return data_.filePath(kEvidenceFolder);
}

QString PlatformStore::load()
{
    if (QString error = data_.makeFolder(kEvidenceFolder); !error.isEmpty())
        return error;
    // Both files are read into locals before the lock is taken, so an error in either one leaves
    // the accounts and projects already in memory untouched.
    QJsonObject accounts;
    if (QString error = data_.readObject(kAccountsFile, accounts); !error.isEmpty())
        return error;
    QJsonObject projects;
    if (QString error = data_.readObject(kProjectsFile, projects); !error.isEmpty())
        return error;

    const std::lock_guard lock(mutex_);
    accounts_.clear();
    // A missing "accounts" member reads as an empty array and leaves no account that can log in.
    for (const QJsonValue &value : accounts.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = value.toObject();
        accounts_.emplace_back(o.value(QStringLiteral("username")).toString(),
                               o.value(QStringLiteral("passwordHash")).toString());
    }
    projects_ = projects.value(QStringLiteral("projects")).toArray();
    return {};
}

bool PlatformStore::checkAccount(const QString &username, const QString &password) const
{
    // The hash is copied out under the lock because verifyPassword is slow on purpose and would
    // hold up other requests. If a name occurs twice, the last entry counts. An unknown name and
    // an account without a hash both leave hash empty and give false.
    QString hash;
    {
        const std::lock_guard lock(mutex_);
        for (const auto &[name, stored] : accounts_) {
            if (name == username)
                hash = stored;
        }
    }
    return !hash.isEmpty() && verifyPassword(password, hash);
}

// Gives the picture's text form for the list, or an empty string when the name is refused or the
// file cannot be read, so one lost picture does not spoil the whole list.
QString PlatformStore::picture(const QJsonObject &evidence) const
{
    const QString file = evidence.value(QStringLiteral("file")).toString();
    // Stored names are made by the server or shipped with it; refuse anything path-like.
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))
        || file.startsWith(QLatin1Char('.')))
        return {};
    QFile in(data_.filePath(kEvidenceFolder + QLatin1Char('/') + file));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    const QString base64 = QString::fromLatin1(bytes.toBase64());
    // Entries marked "bare" get Base64 alone; any other form, or none, gets a data URI with its
    // media type.
    if (evidence.value(QStringLiteral("form")).toString() == QLatin1String("bare"))
        return base64;
    // The type comes from the first bytes of the file and not from its name; unrecognized content
    // is labelled as PNG.
    QString type = imageMediaType(bytes.left(kSniffBytes));
    if (type.isEmpty())
        type = QStringLiteral("image/png");
    return QStringLiteral("data:%1;base64,%2").arg(type, base64);
}

QJsonArray PlatformStore::projectList() const
{
    QJsonArray stored;
    {
        // Copying a QJsonArray is cheap because its data is shared until changed. Reading and
        // encoding the pictures then happens without the lock, on a state that a parallel submit
        // cannot alter.
        const std::lock_guard lock(mutex_);
        stored = projects_;
    }
    QJsonArray list;
    for (const QJsonValue &projectValue : stored) {
        const QJsonObject project = projectValue.toObject();
        QJsonArray drafts;
        for (const QJsonValue &draftValue : project.value(QStringLiteral("drafts")).toArray()) {
            const QJsonObject draft = draftValue.toObject();
            QJsonObject out;
            // Members that are missing or not strings go out as "", so clients find the same set
            // of members in every working paper.
            for (const char *member : kDraftTexts)
                out.insert(QLatin1String(member), draft.value(QLatin1String(member)).toString());
            QJsonArray evidences;
            for (const QJsonValue &evidence : draft.value(QStringLiteral("draftevidences")).toArray()) {
                // The stored file name and form stay inside the server; clients get the caption
                // and the encoded picture.
                evidences.append(QJsonObject{
                    {QStringLiteral("name"), evidence.toObject().value(QStringLiteral("name")).toString()},
                    {QStringLiteral("img"), picture(evidence.toObject())}});
            }
            out.insert(QStringLiteral("draftevidences"), evidences);
            drafts.append(out);
        }
        list.append(QJsonObject{{QStringLiteral("projectid"), project.value(QStringLiteral("projectid")).toString()},
                                {QStringLiteral("projectname"), project.value(QStringLiteral("projectname")).toString()},
                                {QStringLiteral("drafts"), drafts}});
    }
    return list;
}

PlatformStore::Submission PlatformStore::submit(const QString &draftId, const QString &factStatement,
                                                const std::vector<NewEvidence> &evidence)
{
    // Held across the search, the file write and the update in memory. Otherwise two submissions
    // could start from the same projects_ and the later one would drop the earlier one's change.
    const std::lock_guard lock(mutex_);
    // Edits go to a copy, so a failed write leaves projects_ as it was.
    QJsonArray projects = projects_;
    bool found = false;
    for (qsizetype p = 0; p < projects.size() && !found; ++p) {
        QJsonObject project = projects[p].toObject();
        QJsonArray drafts = project.value(QStringLiteral("drafts")).toArray();
        for (qsizetype d = 0; d < drafts.size(); ++d) {
            QJsonObject draft = drafts[d].toObject();
            // The first working paper with this id is changed and the search ends there; the outer
            // loop stops through found.
            if (draft.value(QStringLiteral("draftid")).toString() != draftId)
                continue;
            draft.insert(QStringLiteral("factstatement"), factStatement);
            QJsonArray evidences = draft.value(QStringLiteral("draftevidences")).toArray();
            for (const NewEvidence &item : evidence) {
                // Appended after the existing evidence, which is kept. Just the file name is
                // recorded here; the picture itself is expected in the evidence folder, where
                // picture looks for it.
                evidences.append(QJsonObject{{QStringLiteral("name"), item.name},
                                             {QStringLiteral("file"), item.storedFile},
                                             {QStringLiteral("form"), QStringLiteral("dataUri")}});
            }
            draft.insert(QStringLiteral("draftevidences"), evidences);
            // Qt's JSON values are copies, not references, so the change has to be put back level
            // by level: draft into drafts, drafts into project, project into projects.
            drafts[d] = draft;
            project.insert(QStringLiteral("drafts"), drafts);
            projects[p] = project;
            found = true;
            break;
        }
    }
    if (!found)
        return Submission::UnknownDraft;
    // Disk comes first: projects_ is replaced once the write has succeeded, so the list does not
    // show a submission that was reported as Failed.
    if (!data_.writeObject(kProjectsFile, {{QStringLiteral("projects"), projects}}).isEmpty())
        return Submission::Failed;
    projects_ = projects;
    return Submission::Stored;
}

} // namespace demo
