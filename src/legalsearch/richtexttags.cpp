/*
 * Finds tags by searching for '<' and the next '>', keeping no state: callers pass each tag's end
 * as the next start.
 */
#include "richtexttags.h"

namespace RichTextTags {

namespace {

bool isLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

Tag nextTag(QStringView html, qsizetype from, qsizetype limit)
{
    const qsizetype open = html.indexOf(u'<', from);
    if (open < 0 || open >= limit)
        return {};
    const qsizetype close = html.indexOf(u'>', open + 1);
    if (close < 0 || close >= limit)
        return {};
    Tag tag;
    tag.start = open;
    tag.end = close + 1;
    tag.closing = open + 1 < close && html.at(open + 1) == u'/';
    // In "</td>" the name starts at offset 2, in "<td>" at 1.
    qsizetype nameEnd = open + (tag.closing ? 2 : 1);
    const qsizetype nameStart = nameEnd;
    while (nameEnd < close && isLetterOrDigit(html.at(nameEnd)))
        ++nameEnd;
    // A view into html, valid only while that text lives; empty for "<!".
    tag.name = html.mid(nameStart, nameEnd - nameStart);
    return tag;
}

} // namespace RichTextTags
