#include "listnumbers.h"

#include <QList>

namespace {

// The start tag of a list that carries its numbers in its text: no marker, Qt's indent.
constexpr QLatin1StringView kNumberedInText("<ol style=\"list-style-type: none\">");

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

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

} // namespace

bool hasNumbersInText(QStringView html)
{
    return html.contains(kNumberedInText, Qt::CaseInsensitive);
}

QString numbersInListText(QStringView html, bool outermost)
{
    if (!outermost && !html.contains(QLatin1StringView("<ol start=\""), Qt::CaseInsensitive))
        return html.toString();
    struct List {
        bool inText = false; // its items get their numbers here
        int next = 1;
    };
    QList<List> open;
    QString out;
    out.reserve(html.size() + html.size() / 32 + 64);
    qsizetype copied = 0;
    bool first = true;
    for (qsizetype lt = html.indexOf(u'<'); lt >= 0; lt = html.indexOf(u'<', lt + 1)) {
        const qsizetype gt = html.indexOf(u'>', lt);
        if (gt < 0)
            break;
        const QStringView tag = html.mid(lt, gt + 1 - lt);
        const bool closing = tag.size() > 1 && tag.at(1) == u'/';
        qsizetype nameEnd = lt + (closing ? 2 : 1);
        const qsizetype nameStart = nameEnd;
        while (nameEnd < gt && isNameChar(html.at(nameEnd)))
            ++nameEnd;
        const QStringView name = html.mid(nameStart, nameEnd - nameStart);
        const bool ordered = name.compare(QLatin1StringView("ol"), Qt::CaseInsensitive) == 0;
        const bool list = ordered || name.compare(QLatin1StringView("ul"), Qt::CaseInsensitive) == 0;
        if (list && closing) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (list) {
            List entered;
            if (ordered && tag.compare(kNumberedInText, Qt::CaseInsensitive) != 0) {
                entered.next = listStart(tag);
                entered.inText = entered.next != 1 || (outermost && first);
            }
            first = false;
            if (entered.inText) {
                out += html.mid(copied, lt - copied);
                out += kNumberedInText;
                copied = gt + 1;
            }
            open.append(entered);
        } else if (!closing && !open.isEmpty() && open.constLast().inText
                   && name.compare(QLatin1StringView("li"), Qt::CaseInsensitive) == 0) {
            // The number goes where the item's text starts: in its first paragraph, if it
            // opens with one (a loose list's item), or else right after the tag.
            qsizetype at = gt + 1;
            qsizetype text = at;
            while (text < html.size() && html.at(text).isSpace())
                ++text;
            if (html.mid(text).startsWith(QLatin1StringView("<p>"), Qt::CaseInsensitive))
                at = text + 3;
            out += html.mid(copied, at - copied);
            out += QString::number(open.last().next++) + QLatin1StringView(". ");
            copied = at;
        }
        lt = gt;
    }
    out += html.mid(copied);
    return out;
}
