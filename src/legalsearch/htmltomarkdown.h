#pragma once

#include <QString>
#include <QStringView>

// Converts an HTML document body to GitHub-flavoured Markdown. Headings, paragraphs, line
// breaks (<br> becomes a hard break, two in a row a new paragraph), lists with task items,
// block quotes, code, tables, emphasis, strike-through and links survive. Images are left
// out: a document must not make the client fetch addresses from elsewhere. No text is
// dropped, and the output grows in proportion to the document: deep lists and quotes are
// flattened, and a table whose rows differ widely in width is written as several tables.
QString htmlToMarkdown(QStringView html);
