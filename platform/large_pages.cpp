#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

#if defined(__GLIBC__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define ORBALIND_LARGE_PAGES 1
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#endif

bool advise_large_pages(void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t large_page = uintptr_t{2} << 20;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + large_page - 1) & ~(large_page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(large_page - 1);
    return end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

bool heap_on_large_pages(size_t bytes) {
#ifdef ORBALIND_LARGE_PAGES
    // The largest block the allocator will take from its heap rather than map.
    constexpr int most_heap_block = 32 << 20;
    // The allocator's own default for the slack it adds when the heap grows.
    constexpr int usual_top_pad = 128 << 10;
    constexpr size_t most_reach = size_t{1} << 30;
    if (bytes == 0 || bytes > most_reach) return false;
    if (mallopt(M_MMAP_THRESHOLD, most_heap_block) == 0) return false;
    // Freed blocks stay in the heap: given back, their pages would be taken and cleared
    // again by the next block.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(most_reach));
    // One growth of the heap by the whole reach, then the reach advised as one piece: the
    // heap's later growth would come in pieces the advice does not cover.
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    const auto heap_start = reinterpret_cast<uintptr_t>(sbrk(0)) - mallinfo2().arena;
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* growth = std::malloc(size_t{1} << 20);
    // The block is the point: it must not be optimised away with its free.
    asm volatile("" : : "r"(growth) : "memory");
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(growth);
    mallopt(M_TOP_PAD, usual_top_pad);
    if (before == uintptr_t(-1) || after == uintptr_t(-1) || after <= before) return false;
    if (!advise_large_pages(reinterpret_cast<void*>(before), after - before)) return false;
    // The heap's growth starts inside a large page that it shares with what lies before
    // it, which stays on small pages: the first big block would take up to 2 MB there,
    // page by page. A block kept from the top of the heap up to the first large page
    // fills that part, never touched past its header. A first block larger than all the
    // heap had before must come from the top; shrunk in place to reach the large page,
    // it gives the rest back to the top, which then starts there.
    constexpr uintptr_t large_page = uintptr_t{2} << 20;
    const uintptr_t first_large = (before + large_page - 1) & ~(large_page - 1);
    const size_t probe_size = size_t(first_large - heap_start) + 64 * 1024;
    if (first_large > before && probe_size < size_t(most_heap_block) && probe_size < after - before) {
        void* probe = std::malloc(probe_size);
        const auto at = reinterpret_cast<uintptr_t>(probe);
        constexpr uintptr_t least_pad = 64;
        if (probe && at + least_pad < first_large) {
            void* head = std::realloc(probe, first_large - at);
            asm volatile("" : : "r"(head) : "memory");
        } else {
            std::free(probe);
        }
    }
    return true;
#else
    (void)bytes;
    return false;
#endif
}
