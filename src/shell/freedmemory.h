#pragma once

// What the C library does with memory the program frees. glibc by default raises its thresholds
// each time a large block is freed, so that the next ones reuse the memory instead of asking the
// system again; after a long document (its pictures are megabytes each) a worker thread's arena
// then keeps up to twice the largest block for good, which malloc_trim does not hand back.
// Elsewhere these do nothing.
namespace FreedMemory {

// Fixed thresholds: blocks of a few megabytes still come from the heap, and what is freed at its
// end goes back to the system. Called first thing in main(), before any thread exists.
void returnPromptly();

// Hands back the free pages the heap still holds, on a worker (a large heap takes a while): for
// after a large document is gone.
void release();

} // namespace FreedMemory
