#include "markdownrender.h"

#include "listnumbers.h"

#include <QLibrary>

#include <md4c-html.h>

namespace {

// libmd4c-html is loaded when the first document is rendered, not with the program: its
// entity table is relocated as it loads, some 40 kB and a linker pass that every start would
// pay for a viewer most starts never open. Null when the library cannot be loaded.
decltype(&md_html) loadedMdHtml()
{
    static const auto function = [] {
#if defined(Q_OS_WIN)
        // MinGW's build names the DLL with the "lib" prefix, which QLibrary adds only on Unix.
        QLibrary library(QStringLiteral("libmd4c-html"));
#else
        QLibrary library(QStringLiteral("md4c-html"), 0);
#endif
        const auto resolved = reinterpret_cast<decltype(&md_html)>(library.resolve("md_html"));
        if (!resolved)
            qWarning("The Markdown renderer could not be loaded: %s", qPrintable(library.errorString()));
        return resolved;
    }();
    return function;
}

struct Output {
    QByteArray html;
    enum class Task { None, Open, Checked } task = Task::None;
};

// md4c-html writes each tag as its own piece, so whole pieces can be swapped for the forms
// Qt shows well: bordered tables, and a glyph for a task item's checkbox (Qt has no inputs).
void collect(const MD_CHAR *text, MD_SIZE size, void *userData)
{
    auto *out = static_cast<Output *>(userData);
    const QByteArrayView piece(text, qsizetype(size));
    if (out->task != Output::Task::None) {
        if (piece == " checked") {
            out->task = Output::Task::Checked;
            return;
        }
        if (piece == ">") {
            out->html.append(out->task == Output::Task::Checked ? "\xE2\x98\x91 " : "\xE2\x98\x90 ");
            out->task = Output::Task::None;
            return;
        }
        out->task = Output::Task::None;
    }
    // Solid borders: Qt otherwise paints an HTML table's cells inset, their lower and right
    // edges half as dark again (nearly white on a light page).
    if (piece == "<table>\n") {
        out->html.append("<table border=\"1\" cellspacing=\"0\" cellpadding=\"6\" "
                         "style=\"border-collapse: collapse; border-color: #9e9e9e; border-style: solid;\">\n");
        return;
    }
    if (piece.startsWith("<li class=\"task-list-item\">")) {
        out->html.append("<li>");
        out->task = Output::Task::Open;
        return;
    }
    out->html.append(piece);
}

} // namespace

QString renderMarkdown(const QString &markdown)
{
    const auto mdHtml = loadedMdHtml();
    if (!mdHtml) // still readable, if without its form
        return QStringLiteral("<pre>%1</pre>").arg(markdown.toHtmlEscaped());
    const QByteArray source = markdown.toUtf8();
    Output out;
    out.html.reserve(source.size() * 3 / 2 + 64);
    // Inline HTML stays on (the converter writes <br> in table cells and emphasis that
    // delimiters cannot express); HTML blocks are never meant.
    mdHtml(source.constData(), MD_SIZE(source.size()), collect, &out, MD_DIALECT_GITHUB | MD_FLAG_NOHTMLBLOCKS, 0);
    // Qt would number a list that starts at 5 from 1.
    return numbersInListText(QString::fromUtf8(out.html));
}
