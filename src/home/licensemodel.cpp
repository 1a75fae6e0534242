/*
 * Serves a fixed table of components and their licences as a flat list model. The constructor
 * fills the table with names and resource paths only, and data() reads the texts from the
 * resources each time the text role is asked for. Nothing changes the rows after construction, so
 * the model sends no change signals.
 */
#include "licensemodel.h"

#include <QFile>

namespace {
QString licenseFile(const char *name)
{
    return QStringLiteral(":/qt/qml/Tallyra/Home/licenses/") + QLatin1String(name);
}
} // namespace

LicenseModel::LicenseModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_entries{
          {QStringLiteral("Qt"), QStringLiteral("GNU Lesser General Public License v3.0"),
           {licenseFile("qt-notice.txt"), licenseFile("LGPL-3.0.txt"), licenseFile("GPL-3.0.txt")}},
          {QStringLiteral("QCoro"), QStringLiteral("MIT License"), {licenseFile("qcoro-MIT.txt")}},
          {QStringLiteral("QtKeychain"), QStringLiteral("BSD 2-Clause License"), {licenseFile("qtkeychain-BSD.txt")}},
          {QStringLiteral("WenQuanYi Micro Hei"),
           QStringLiteral("Apache License 2.0, or GNU General Public License v3.0 or later with font exception"),
           {licenseFile("wqy-microhei-notice.txt"), licenseFile("Apache-2.0.txt"), licenseFile("GPL-3.0.txt")}},
          {QStringLiteral("Material Icons"), QStringLiteral("Apache License 2.0"),
           {licenseFile("material-icons-notice.txt"), licenseFile("Apache-2.0.txt")}},
          {QStringLiteral("md4c"), QStringLiteral("MIT License"), {licenseFile("md4c-MIT.txt")}},
          {QStringLiteral("cpp-httplib"), QStringLiteral("MIT License"), {licenseFile("cpp-httplib-MIT.txt")}},
      }
{
}

int LicenseModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QString LicenseModel::readTexts(const QStringList &files)
{
    QStringList texts;
    for (const QString &path : files) {
        QFile file(path);
        // A file that cannot be opened is skipped and the others still show; if none opens, the
        // result is empty.
        if (file.open(QIODevice::ReadOnly))
            texts.append(QString::fromUtf8(file.readAll()).trimmed());
    }
    // Three line feeds leave two blank lines between one text and the next.
    return texts.join(QStringLiteral("\n\n\n"));
}

QVariant LicenseModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    // Views that ask for the standard display role get the package name too.
    case Qt::DisplayRole:
    case PackageNameRole:
        return entry.packageName;
    case LicenseNameRole:
        return entry.licenseName;
    case LicenseTextRole:
        // Read when shown; the full texts are large and only this page needs them.
        return readTexts(entry.files);
    default:
        return {};
    }
}

QHash<int, QByteArray> LicenseModel::roleNames() const
{
    // The base class's names are not merged in, so delegates see these three names and no
    // "display".
    return {{PackageNameRole, "packageName"}, {LicenseNameRole, "licenseName"}, {LicenseTextRole, "licenseText"}};
}
