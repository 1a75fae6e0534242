#pragma once

#include "datafolder.h"

#include <QJsonArray>
#include <QString>

#include <mutex>
#include <vector>

namespace demo {

struct NewEvidence
{
    QString name;       // caption, as the client named the part
    QString storedFile; // server-made name inside "platform/evidence"
};

// The audit platform's accounts ("platform/accounts.json"), its projects with their
// working papers ("platform/projects.json") and the evidence pictures
// ("platform/evidence"). Evidence entries name a stored picture and whether the list
// gives it as bare Base64 or as a data URI.
class PlatformStore
{
public:
    explicit PlatformStore(const DataFolder &data);

    // "" or the error text.
    QString load();

    QString evidenceFolder() const;

    bool checkAccount(const QString &username, const QString &password) const;

    // The projects as "/getlist" gives them, pictures included.
    QJsonArray projectList() const;

    enum class Submission { Stored, UnknownDraft, Failed };
    // Replaces the working paper's statement of fact and adds the new evidence.
    Submission submit(const QString &draftId, const QString &factStatement,
                      const std::vector<NewEvidence> &evidence);

private:
    QString picture(const QJsonObject &evidence) const;

    const DataFolder &data_;
    mutable std::mutex mutex_;
    std::vector<std::pair<QString, QString>> accounts_; // login name, password hash
    QJsonArray projects_;
};

} // namespace demo
