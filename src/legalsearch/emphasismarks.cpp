/*
 * Carries emphasis through text in two steps: appendText adds document text to a run and shields
 * characters that look like marks, and resolveMarks later turns the marks of a line into Markdown
 * or HTML in one pass from left to right. An opening mark only notes its place in the output on a
 * stack; the form of the pair is chosen at the closing mark, when both sides are known. The stack
 * lives for one call, so a pair must open and close within the same line.
 */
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
    // ASCII symbols such as "+", "$" and "<" are punctuation in Markdown, but isPunct leaves them
    // out, hence the explicit ranges.
    if (c.unicode() < 128)
        return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
            || (c >= u'{' && c <= u'~');
    return c.isPunct();
}

// Symbols outside ASCII count as punctuation for some Markdown readers and not for others.
bool isAmbiguous(QChar c)
{
    return c.unicode() >= 128 && c.isSymbol();
}

bool isMark(QChar c)
{
    return c.unicode() >= StrongOpen && c.unicode() <= StrikeClose;
}

} // namespace

void appendText(QString &run, QChar c)
{
    // Literal is shielded too: a bare one in the text would be taken as a shield by resolveMarks
    // and vanish from the output.
    if (c.unicode() >= StrongOpen && c.unicode() <= Literal)
        run.append(QChar(Literal));
    run.append(c);
}

void appendText(QString &run, QStringView text)
{
    for (const QChar c : text)
        appendText(run, c);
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
        if (c == QChar(Literal)) {
            if (i + 1 < n)
                out.append(line[++i]);
            continue;
        }
        if (!isMark(c)) {
            out.append(c);
            continue;
        }
        // What a Markdown reader sees on either side: `out` holds no marks; a mark after this
        // one becomes a delimiter or a tag, punctuation either way.
        const QChar before = out.isEmpty() ? QChar(u' ') : out.back();
        const QChar next = i + 1 < n ? line[i + 1] : QChar(u' ');
        const bool afterMark = isMark(next);
        // Looks past a Literal to the character it shields, because that is what will stand in the
        // output.
        const QChar after = next != QChar(Literal) ? next : i + 2 < n ? line[i + 2] : QChar(u' ');
        const bool afterPunct = afterMark || isMdPunct(after);
        // Opening and closing marks alternate from StrongOpen on, so openings have even offsets:
        // EmOpen is 2, EmClose is 3.
        const bool opening = (c.unicode() - StrongOpen) % 2 == 0;
        if (opening) {
            // Left-flanking; a delimiter right after another would merge with it.
            const bool flanking = !isMdSpace(after) && !isAmbiguous(after) && !isAmbiguous(before) && before != u'*'
                && before != u'~' && (!afterPunct || isMdSpace(before) || isMdPunct(before));
            // The place stays right while inner pairs are filled in, since they insert at or after
            // it. An opening mark that is never closed leaves nothing in the output.
            opens.append({out.size(), flanking});
            continue;
        }
        if (opens.isEmpty())
            continue; // the writer pairs its marks; an unpaired one is dropped, never trusted
        const Open open = opens.back();
        opens.removeLast();
        // Right-flanking, the mirror of the opening test. For bold "注意：" followed by "后", the
        // character before is punctuation and the one after is a letter, so this is false and the
        // pair becomes strong tags.
        const bool flanking = !isMdSpace(before) && !isAmbiguous(before) && !isAmbiguous(after) && !afterMark
            && after != u'*' && after != u'~' && (!isMdPunct(before) || isMdSpace(after) || afterPunct);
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
        // Both sides must qualify: a delimiter on one side and a tag on the other would not form a
        // pair.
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
