// The HTML-to-Markdown converter, fed any document body; its Markdown is rendered as the
// document viewer does.

#include "fuzzinput.h"
#include "htmltomarkdown.h"
#include "markdownrender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString markdown = htmlToMarkdown(QString::fromUtf8(inputBytes(data, size)));
    const QString shown = renderMarkdown(markdown);
    // Images are left out, whatever the document's text spells: the viewer would fetch them.
    FUZZ_CHECK(!shown.contains(QLatin1String("<img"), Qt::CaseInsensitive));
    return 0;
}
