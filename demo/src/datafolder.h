#pragma once

#include <QJsonObject>
#include <QString>

namespace demo {

// The folder that holds the server's state. A fresh folder is filled with the demo data
// built into the program; files that already exist are never overwritten, so tasks,
// submissions and edits survive a restart.
class DataFolder
{
public:
    explicit DataFolder(QString root);

    QString root() const { return root_; }
    QString filePath(const QString &relative) const;

    // Creates the folder and copies in every shipped file that is missing.
    // Returns "" or the error text.
    QString seed() const;

    // The object stored in a JSON file; "" or the error text (naming the file).
    QString readObject(const QString &relative, QJsonObject &out) const;
    // Replaces the file in one step, so a crash never leaves half a file behind.
    QString writeObject(const QString &relative, const QJsonObject &object) const;
    // Creates a folder inside the data folder (and its parents); "" or the error text.
    QString makeFolder(const QString &relative) const;

private:
    QString root_;
};

} // namespace demo
