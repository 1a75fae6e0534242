/*
 * Sorts dropped URLs into taken and refused by the extensions found in the name filters, and sends
 * a single note through Feedback when something was refused.
 */
#include "filedropfilter.h"

#include "feedback.h"

#include <QFileInfo>
#include <QRegularExpression>

void FileDropFilter::setNameFilters(const QStringList &nameFilters)
{
    if (nameFilters == m_nameFilters)
        return;
    m_nameFilters = nameFilters;
    Q_EMIT nameFiltersChanged();
}

void FileDropFilter::setRefusal(const QString &refusal)
{
    if (refusal == m_refusal)
        return;
    m_refusal = refusal;
    Q_EMIT refusalChanged();
}

QStringList FileDropFilter::suffixes(const QStringList &nameFilters)
{
    // Captures what follows "*." up to white space, a semicolon or a parenthesis: "Images (*.bmp
    // *.PNG)" gives bmp and, once lowered, png.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;()]+)"));
    QStringList found;
    for (const QString &filter : nameFilters) {
        for (const QRegularExpressionMatch &match : pattern.globalMatch(filter))
            found.append(match.captured(1).toLower());
    }
    return found;
}

QList<QUrl> FileDropFilter::accept(const QList<QUrl> &dropped) const
{
    const QStringList wanted = suffixes(m_nameFilters);
    QList<QUrl> taken;
    bool refused = false;
    for (const QUrl &url : dropped) {
        const QFileInfo info(url.toLocalFile());
        // isFile is false for folders and missing paths, so these are refused even with no
        // filters. Only the last extension counts: a.b.png is judged as png.
        const bool fits = url.isLocalFile() && info.isFile()
                          && (wanted.isEmpty() || wanted.contains(info.suffix().toLower()));
        if (fits)
            taken.append(url);
        else
            refused = true;
    }
    if (refused && !m_refusal.isEmpty())
        // The drop may come while an upload or a submission shows its overlay: that stays.
        Feedback::instance()->showNote(m_refusal);
    return taken;
}
