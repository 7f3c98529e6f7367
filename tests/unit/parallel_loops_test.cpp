#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/parallel_loops.h"
#include "kept_thread_count.h"

namespace {

// here() runs on the calling thread, beside() somewhere in the pool; both are done when
// run_beside returns, each loop inside them covering its whole range once, for any
// number of threads. With one thread the two run in turn, here() first.
TEST(parallel_loops, run_beside_finishes_both_and_keeps_here_on_the_calling_thread) {
    const kept_thread_count guard;
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        set_thread_count(threads);
        std::vector<uint8_t> beside_hits(50000), here_hits(50000);
        std::atomic<int> step{0};
        int beside_step = -1, here_step = -1;
        std::thread::id here_thread;
        auto cover = [](std::vector<uint8_t>& hits) {
            parallel_ranges(int64_t(hits.size()), 1000, [&](int64_t from, int64_t end) {
                for (int64_t k = from; k < end; ++k) ++hits[size_t(k)];
            });
        };
        run_beside(
            [&] {
                cover(beside_hits);
                beside_step = step++;
            },
            [&] {
                here_thread = std::this_thread::get_id();
                cover(here_hits);
                here_step = step++;
            });
        EXPECT_EQ(here_thread, std::this_thread::get_id());
        EXPECT_EQ(std::count(beside_hits.begin(), beside_hits.end(), 1), 50000);
        EXPECT_EQ(std::count(here_hits.begin(), here_hits.end(), 1), 50000);
        ASSERT_EQ(step.load(), 2);
        if (threads == 1) {
            EXPECT_LT(here_step, beside_step);
        }
    }
}

}  // namespace
