#include "freedmemory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Larger blocks are mapped on their own and unmapped when freed. Above a viewer's picture of a
// screenful (about 4 MB at 1000 x 1000), so that scrolling reuses the heap for them.
constexpr int kMapOnItsOwnFrom = 4 * 1024 * 1024;
// glibc's own default, kept fixed: a free end of the heap larger than this goes back.
constexpr int kGiveBackFrom = 128 * 1024;
} // namespace

void FreedMemory::returnPromptly()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMapOnItsOwnFrom);
    mallopt(M_TRIM_THRESHOLD, kGiveBackFrom);
#endif
}

void FreedMemory::release()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}
