/*
 * Parses the HTML into a tree, then writes it as Markdown.
 */
#include "htmltomarkdown.h"

#include "htmltree.h"
#include "markdownwriter.h"

QString htmlToMarkdown(QStringView html)
{
    const HtmlTree tree = HtmlTree::parse(html);
    return MarkdownWriter(tree).write();
}
