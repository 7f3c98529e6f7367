// Gives the thread count back, as it was, when a test that sets it ends.
#pragma once

#include "platform/parallel_loops.h"

struct kept_thread_count {
    int kept = thread_count();
    ~kept_thread_count() { set_thread_count(kept); }
};
