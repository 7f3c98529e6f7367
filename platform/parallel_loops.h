// How many threads the parallel loops of mesh building and drawing may use, and the
// loop over a range that they share. Each loop writes disjoint results, so nothing it
// produces depends on the thread count.
#pragma once

#include <cstdint>
#include <type_traits>

// Most threads taken by default, however many cores the machine has.
constexpr int default_thread_limit = 16;
// Most threads that ORBALIND_THREADS or a caller may ask for.
constexpr int max_thread_count = 256;

// The count from ORBALIND_THREADS (a whole number from 1 to max_thread_count), else
// the machine's cores, at most default_thread_limit; at least 1.
int default_thread_count();
// The count the loops use now; default_thread_count() until set.
int thread_count();
// Sets the count for every later loop, clamped to 1..max_thread_count. Called from
// the one user-interface thread, never while a loop runs.
void set_thread_count(int n);
// Reads a thread count as ORBALIND_THREADS and --threads give it: true with `out`
// set for a whole number from 1 to max_thread_count, false otherwise.
bool parse_thread_count(const char* text, int& out);

namespace parallel_detail {
using range_fn = void (*)(void* context, int64_t begin, int64_t end);
void run(int64_t count, int64_t grain, range_fn fn, void* context);
using task_fn = void (*)(void* context);
void run_beside(task_fn beside, void* beside_context, task_fn here, void* here_context);
}  // namespace parallel_detail

// Calls body(begin, end) on disjoint pieces [begin, end) that together cover [0, count),
// at least `grain` long but for the last, spread over thread_count() threads; with one
// thread it is a single call body(0, count). Returns when every piece is done.
template <typename Body>
void parallel_ranges(int64_t count, int64_t grain, Body&& body) {
    if (count <= 0) return;
    using plain = std::remove_reference_t<Body>;
    parallel_detail::run(count, grain, [](void* c, int64_t b, int64_t e) { (*static_cast<plain*>(c))(b, e); },
                         const_cast<void*>(static_cast<const void*>(&body)));
}

// Runs here() on this thread while beside() runs as a task of the pool, which a thread
// left without work picks up (this one too, once here() is done); with one thread,
// here() and then beside(). Returns when both are done. The two must not share what
// they write.
template <typename Beside, typename Here>
void run_beside(Beside&& beside, Here&& here) {
    using plain_beside = std::remove_reference_t<Beside>;
    using plain_here = std::remove_reference_t<Here>;
    parallel_detail::run_beside([](void* c) { (*static_cast<plain_beside*>(c))(); },
                                const_cast<void*>(static_cast<const void*>(&beside)),
                                [](void* c) { (*static_cast<plain_here*>(c))(); },
                                const_cast<void*>(static_cast<const void*>(&here)));
}
