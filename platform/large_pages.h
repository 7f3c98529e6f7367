// The heap on the system's large pages. A picture, its meshes and their per-pass tables
// are tens of megabytes that a short run touches once each; on ordinary 4 KB pages every
// first touch traps into the kernel, and the traps cost as much as building the mesh.
#pragma once

#include <cstddef>

// Has the allocator hand out blocks of up to 32 MB from its heap, not from a mapping
// each, keeps what is freed there for the next block, and asks the system to back the
// next `bytes` of the heap with large pages (2 MB) where it offers them on request. Call
// once, first thing in main, before any other thread starts. Where the system or the
// allocator has no such thing, nothing changes. The pages of the reach that are never
// touched are never taken. True when the reach was advised.
bool heap_on_large_pages(size_t bytes);

// Asks the system to back the whole 2 MB pages inside [data, data + bytes) with large
// pages, before anything is written there. Only a hint: where large pages are off,
// nothing changes. True when the advice was taken.
bool advise_large_pages(void* data, size_t bytes);
