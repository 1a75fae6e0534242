/*
 * Stateless helpers for the text that goes into Markdown: white space tests, trimming, and escapes
 * for line starts and link addresses. The blank test follows HTML's white space, while trimming
 * removes plain spaces only. Escaping a line start looks at the first characters alone, so the
 * line must already be trimmed.
 */
#include "markdownsyntax.h"

namespace MarkdownSyntax {

// A no-break space is not in this set, so text holding only that is not blank.
bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isBlankText(QStringView text)
{
    for (QChar c : text) {
        if (!isHtmlSpace(c))
            return false;
    }
    return true;
}

QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    // This is a view into the caller's characters, valid only as long as they are.
    return text.mid(begin, end - begin);
}

int longestRun(QStringView text, QChar c)
{
    int longest = 0;
    int run = 0;
    for (QChar x : text) {
        run = x == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

QString escapeLineStart(QString line)
{
    if (line.isEmpty())
        return line;
    const QChar first = line.front();
    if (first == u'-' || first == u'+' || first == u'=') {
        line.prepend(u'\\');
        return line;
    }
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
        ++digits;
    // The backslash goes before the delimiter, as Markdown escapes punctuation but not digits:
    // "12. May" becomes "12\. May", while "2024 May" stays as it is.
    if (digits > 0 && digits < line.size() && (line[digits] == u'.' || line[digits] == u')'))
        line.insert(digits, u'\\');
    return line;
}

QString escapeUrl(QStringView url)
{
    QString out;
    out.reserve(url.size());
    for (QChar c : url) {
        switch (c.unicode()) {
        case u' ':
            out.append(QLatin1StringView("%20"));
            break;
        case u'(':
            out.append(QLatin1StringView("%28"));
            break;
        case u')':
            out.append(QLatin1StringView("%29"));
            break;
        case u'<':
            out.append(QLatin1StringView("%3C"));
            break;
        case u'>':
            out.append(QLatin1StringView("%3E"));
            break;
        case u'\\':
            out.append(QLatin1StringView("%5C"));
            break;
        case u'\n':
        case u'\r':
        case u'\t':
            // Dropped, not encoded.
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace MarkdownSyntax
