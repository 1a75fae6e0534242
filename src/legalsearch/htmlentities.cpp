/*
 * Decodes HTML character references in a single pass. decodeHtmlText copies the stretches between
 * ampersands and has decodeReference try each ampersand; the answer is the number of characters
 * used, or 0 to keep the ampersand as plain text. Decoded output is not read again, so "&amp;lt;"
 * gives "&lt;" and not "<".
 */
#include "htmlentities.h"

namespace {

struct NamedEntity {
    const char *name;
    char16_t value;
};

// Names match by exact case, and each value is a single UTF-16 unit.
constexpr NamedEntity kEntities[] = {
    {"nbsp", 0x00A0},
    {"amp", u'&'},
    {"lt", u'<'},
    {"gt", u'>'},
    {"quot", u'"'},
    {"apos", u'\''},
    {"ensp", 0x2002},
    {"emsp", 0x2003},
    {"thinsp", 0x2009},
    {"middot", 0x00B7},
    {"hellip", 0x2026},
    {"mdash", 0x2014},
    {"ndash", 0x2013},
    {"lsquo", 0x2018},
    {"rsquo", 0x2019},
    {"ldquo", 0x201C},
    {"rdquo", 0x201D},
    {"laquo", 0x00AB},
    {"raquo", 0x00BB},
    {"times", 0x00D7},
    {"divide", 0x00F7},
    {"copy", 0x00A9},
    {"reg", 0x00AE},
    {"trade", 0x2122},
    {"yen", 0x00A5},
    {"deg", 0x00B0},
    {"plusmn", 0x00B1},
    {"sect", 0x00A7},
    {"para", 0x00B6},
    {"bull", 0x2022},
    {"permil", 0x2030},
    {"prime", 0x2032},
    {"larr", 0x2190},
    {"rarr", 0x2192},
    {"le", 0x2264},
    {"ge", 0x2265},
    {"ne", 0x2260},
    {"shy", 0x00AD},
    {"zwsp", 0x200B},
    {"cent", 0x00A2},
    {"pound", 0x00A3},
    {"euro", 0x20AC},
    {"frac12", 0x00BD},
    {"sup2", 0x00B2},
    {"sup3", 0x00B3},
};

// Must not be less than the longest name in the table, or that entity's semicolon would fall
// outside the search and it would never be decoded.
constexpr qsizetype kLongestName = 9;

// Decodes the reference starting at text[i] == '&'; returns the characters consumed (0 if none).
qsizetype decodeReference(QStringView text, qsizetype i, QString &out)
{
    const qsizetype n = text.size();
    if (i + 1 >= n)
        return 0;
    if (text[i + 1] == u'#') {
        qsizetype j = i + 2;
        const bool hex = j < n && (text[j] == u'x' || text[j] == u'X');
        if (hex)
            ++j;
        const qsizetype digitsStart = j;
        char32_t code = 0;
        // Eight digits at most keep the value within 32 bits, as eight hex digits reach 0xFFFFFFFF
        // at the highest. Further digits stay in the text.
        while (j < n && j - digitsStart < 8) {
            const QChar c = text[j];
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c.unicode() - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c.unicode() - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c.unicode() - u'A' + 10;
            else
                break;
            // For "&#x4E;" the code goes from 4 to 4 * 16 + 14 = 78, the letter "N".
            code = code * (hex ? 16 : 10) + char32_t(digit);
            ++j;
        }
        if (j == digitsStart)
            return 0;
        // The semicolon is optional after a number, unlike after a name: "&#65 " gives "A" and
        // keeps the space.
        if (j < n && text[j] == u';')
            ++j;
        // Zero, values beyond Unicode and lone surrogates are no characters to output, so the
        // replacement character stands in and the reference still counts as used.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        out.append(QString::fromUcs4(&code, 1));
        return j - i;
    }
    // A name ends within a few characters: looking no further keeps a text full of bare "&"
    // in linear time.
    const qsizetype semicolon = text.mid(i + 1, kLongestName + 1).indexOf(u';');
    if (semicolon < 0)
        return 0;
    const QStringView name = text.mid(i + 1, semicolon);
    for (const NamedEntity &entity : kEntities) {
        if (name == QLatin1String(entity.name)) {
            out.append(QChar(entity.value));
            // The index counts from after the "&", so 2 is added for the "&" and the ";": in
            // "&lt;" it is 2 and 4 characters are used.
            return semicolon + 2;
        }
    }
    return 0;
}

} // namespace

QString decodeHtmlText(QStringView text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (amp >= 0) {
        out.append(text.mid(i, amp - i));
        const qsizetype used = decodeReference(text, amp, out);
        if (used == 0) {
            out.append(u'&');
            // Resumes right after the ampersand, so the loop moves on and a reference that starts
            // later is still found: "&&lt;" gives "&<".
            i = amp + 1;
        } else {
            i = amp + used;
        }
        amp = text.indexOf(u'&', i);
    }
    out.append(text.mid(i));
    return out;
}
