// The Markdown renderer, fed any text.

#include "fuzzinput.h"
#include "markdownrender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    renderMarkdown(QString::fromUtf8(inputBytes(data, size)));
    return 0;
}
