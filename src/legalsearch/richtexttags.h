#pragma once

#include <QLatin1StringView>
#include <QStringView>

// Reading the tags of rich text as renderMarkdown writes it (well formed, text escaped).
namespace RichTextTags {

// A tag: where it starts and ends, its name, whether it closes an element.
struct Tag {
    qsizetype start = -1;
    qsizetype end = -1; // past its '>'
    QStringView name;
    bool closing = false;
};

// The first tag in html[from, limit); start -1 where there is none.
Tag nextTag(QStringView html, qsizetype from, qsizetype limit);

inline bool named(const Tag &tag, QLatin1StringView name)
{
    return tag.name.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace RichTextTags
