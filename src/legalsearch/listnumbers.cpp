#include "listnumbers.h"

#include "richtexttags.h"

#include <QList>

using RichTextTags::named;
using RichTextTags::nextTag;
using RichTextTags::Tag;

namespace {

// The start tag of a list that carries its numbers in its text: no marker, Qt's indent.
constexpr QLatin1StringView kNumberedInText("<ol style=\"list-style-type: none\">");

// The number in a start tag's start="N"; 1 where it has none that reads.
int listStart(QStringView tag)
{
    const qsizetype at = tag.indexOf(QLatin1StringView("start=\""), 0, Qt::CaseInsensitive);
    if (at < 0)
        return 1;
    const qsizetype from = at + 7;
    const qsizetype quote = tag.indexOf(u'"', from);
    bool ok = false;
    const int start = quote > from ? tag.mid(from, quote - from).toInt(&ok) : 0;
    return ok && start >= 0 ? start : 1;
}

// Writes the numbers of every ordered list that does not start at 1 in its items' text, and
// with outermost those of the first list too.
QString withNumbersInText(QStringView html, bool outermost)
{
    struct List {
        bool inText = false; // its items get their numbers here
        int next = 1;
    };
    QList<List> open;
    QString out;
    out.reserve(html.size() + html.size() / 32 + 64);
    qsizetype copied = 0;
    bool first = true;
    for (Tag tag = nextTag(html, 0, html.size()); tag.start >= 0; tag = nextTag(html, tag.end, html.size())) {
        const bool ordered = named(tag, QLatin1StringView("ol"));
        if ((ordered || named(tag, QLatin1StringView("ul"))) && tag.closing) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (ordered || named(tag, QLatin1StringView("ul"))) {
            const QStringView text = html.mid(tag.start, tag.end - tag.start);
            List entered;
            if (ordered && text.compare(kNumberedInText, Qt::CaseInsensitive) != 0) {
                entered.next = listStart(text);
                entered.inText = entered.next != 1 || (outermost && first);
            }
            first = false;
            if (entered.inText) {
                out += html.mid(copied, tag.start - copied);
                out += kNumberedInText;
                copied = tag.end;
            }
            open.append(entered);
        } else if (!tag.closing && !open.isEmpty() && open.constLast().inText && named(tag, QLatin1StringView("li"))) {
            // The number goes where the item's text starts: in its first paragraph, if it
            // opens with one (a loose list's item), or else right after the tag.
            qsizetype at = tag.end;
            qsizetype start = at;
            while (start < html.size() && html.at(start).isSpace())
                ++start;
            if (html.mid(start).startsWith(QLatin1StringView("<p>"), Qt::CaseInsensitive))
                at = start + 3;
            out += html.mid(copied, at - copied);
            out += QString::number(open.last().next++) + QLatin1StringView(". ");
            copied = at;
        }
    }
    out += html.mid(copied);
    return out;
}

} // namespace

QString numbersInListText(const QString &html)
{
    if (!html.contains(QLatin1StringView("<ol start=\""), Qt::CaseInsensitive))
        return html;
    return withNumbersInText(html, false);
}

QString listWithNumbersInText(QStringView list)
{
    return withNumbersInText(list, true);
}

bool hasNumbersInText(QStringView html)
{
    return html.contains(kNumberedInText, Qt::CaseInsensitive);
}
