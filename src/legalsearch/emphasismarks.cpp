#include "emphasismarks.h"

#include "markdownsyntax.h"

#include <QVarLengthArray>

namespace EmphasisMarks {

namespace {

using MarkdownSyntax::isHtmlSpace;

bool isMdSpace(QChar c)
{
    return isHtmlSpace(c) || c.category() == QChar::Separator_Space;
}

bool isMdPunct(QChar c)
{
    if (c.unicode() < 128)
        return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
            || (c >= u'{' && c <= u'~');
    return isMark(c) || c.isPunct();
}

// Symbols outside ASCII count as punctuation for some Markdown readers and not for others.
bool isAmbiguous(QChar c)
{
    return c.unicode() >= 128 && c.isSymbol();
}

} // namespace

bool isMark(QChar c)
{
    return c.unicode() >= StrongOpen && c.unicode() <= StrikeClose;
}

QString resolveMarks(QStringView line)
{
    struct Open {
        qsizetype position;
        bool flanking;
    };
    QVarLengthArray<Open, 8> opens;
    QString out;
    out.reserve(line.size() + 16);
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (!isMark(c)) {
            out.append(c);
            continue;
        }
        const QChar before = out.isEmpty() ? QChar(u' ') : out.back();
        const QChar after = i + 1 < n ? line[i + 1] : QChar(u' ');
        const bool opening = (c.unicode() - StrongOpen) % 2 == 0;
        if (opening) {
            // Left-flanking; a delimiter right after another would merge with it.
            const bool flanking = !isMdSpace(after) && !isAmbiguous(after) && !isAmbiguous(before) && before != u'*'
                && before != u'~' && (!isMdPunct(after) || isMdSpace(before) || isMdPunct(before));
            opens.append({out.size(), flanking});
            continue;
        }
        const Open open = opens.back();
        opens.removeLast();
        const bool flanking = !isMdSpace(before) && !isAmbiguous(before) && !isAmbiguous(after) && !isMark(after)
            && after != u'*' && after != u'~' && (!isMdPunct(before) || isMdSpace(after) || isMdPunct(after));
        QLatin1StringView delimiter, openTag, closeTag;
        switch (c.unicode()) {
        case StrongClose:
            delimiter = QLatin1StringView("**");
            openTag = QLatin1StringView("<strong>");
            closeTag = QLatin1StringView("</strong>");
            break;
        case EmClose:
            delimiter = QLatin1StringView("*");
            openTag = QLatin1StringView("<em>");
            closeTag = QLatin1StringView("</em>");
            break;
        default:
            delimiter = QLatin1StringView("~~");
            openTag = QLatin1StringView("<s>");
            closeTag = QLatin1StringView("</s>");
            break;
        }
        if (open.flanking && flanking) {
            out.insert(open.position, delimiter);
            out.append(delimiter);
        } else {
            out.insert(open.position, openTag);
            out.append(closeTag);
        }
    }
    return out;
}

} // namespace EmphasisMarks
