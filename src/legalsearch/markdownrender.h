#pragma once

#include <QString>

// Renders GitHub-flavoured Markdown (tables, task lists, strike-through) to the HTML that
// Qt's rich text engine shows. Tables get visible cell borders; task items a box glyph; a
// numbered list that does not start at 1 its numbers in its text (listnumbers.h).
QString renderMarkdown(const QString &markdown);
