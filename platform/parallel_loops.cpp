/*
 * Runs a loop over an index range, or two tasks side by side, on oneTBB threads, or plainly on the
 * calling thread when the count is 1. The count, the worker limit and the arena are one shared
 * state that apply() rebuilds as a whole, without a lock. Both run functions ask thread_count()
 * first, which builds that state on first use, so the arena exists by the time they enter it.
 */
#include "platform/parallel_loops.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

int chosen_count = 0;  // 0 until first asked for or set
// The library's workers, as many as the chosen count, also beyond the cores when asked
// for; none while the count is 1.
std::unique_ptr<tbb::global_control> worker_limit;
std::unique_ptr<tbb::task_arena> arena;

void apply(int n) {
    chosen_count = n;
    // Dropping both first means a count of 1 leaves the arena null; callers must test for 1 before
    // using it.
    arena.reset();
    worker_limit.reset();
    if (n == 1) return;
    // Both figures include the calling thread: 4 means that thread and up to three workers.
    worker_limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, size_t(n));
    arena = std::make_unique<tbb::task_arena>(n);
}

}  // namespace

bool parse_thread_count(const char* text, int& out) {
    if (!text || !*text) return false;
    const char* last = text + std::strlen(text);
    int n = 0;
    const auto [end, error] = std::from_chars(text, last, n);
    // Reaching `last` rules out trailing text: "8x" yields 8 but stops at the x. On failure `out`
    // keeps its value.
    if (error != std::errc() || end != last || n < 1 || n > max_thread_count) return false;
    out = n;
    return true;
}

int default_thread_count() {
    int n = 0;
    if (parse_thread_count(std::getenv("ORBALIND_THREADS"), n)) return n;
    const unsigned cores = std::thread::hardware_concurrency();
    // The library reports 0 when it cannot tell the number of cores.
    if (cores == 0) return 1;
    return cores < unsigned(default_thread_limit) ? int(cores) : default_thread_limit;
}

int thread_count() {
    if (chosen_count == 0) apply(default_thread_count());
    return chosen_count;
}

void set_thread_count(int n) { apply(n < 1 ? 1 : n > max_thread_count ? max_thread_count : n); }

void parallel_detail::run(int64_t count, int64_t grain, range_fn fn, void* context) {
    // blocked_range needs a positive grain, and a negative one would turn huge in the cast to
    // size_t.
    if (grain < 1) grain = 1;
    if (thread_count() == 1 || count <= grain) {
        fn(context, 0, count);
        return;
    }
    arena->execute([&] {
        tbb::parallel_for(tbb::blocked_range<int64_t>(0, count, size_t(grain)),
                          [&](const tbb::blocked_range<int64_t>& r) { fn(context, r.begin(), r.end()); });
    });
}

void parallel_detail::run_beside(task_fn beside, void* beside_context, task_fn here, void* here_context) {
    if (thread_count() == 1) {
        here(here_context);
        beside(beside_context);
        return;
    }
    arena->execute([&] {
        tbb::task_group group;
        group.run([&] { beside(beside_context); });
        here(here_context);
        // The task uses the caller's context, so it must finish before this returns.
        group.wait();
    });
}
