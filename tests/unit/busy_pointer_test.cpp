// The core's busy pointer: a scope shows what the shell installed, on every way out,
// and shows nothing when nothing is installed or the scope is quiet.
#include <gtest/gtest.h>

#include <string>

#include "model/busy_pointer.h"

namespace {

std::string shown;
void record_busy() { shown += 'B'; }
void record_idle() { shown += 'I'; }

class busy_pointer_test : public testing::Test {
protected:
    void SetUp() override {
        saved_ = busy_hooks;
        shown.clear();
    }
    void TearDown() override { busy_hooks = saved_; }

private:
    busy_pointer_hooks saved_;
};

// Leaves early on `leave_early`, as the core's lengthy steps do on bad input.
int work(bool leave_early, busy_feedback feedback) {
    const busy_scope busy(feedback);
    if (leave_early) return 1;
    shown += 'w';
    return 0;
}

TEST_F(busy_pointer_test, installed_pointers_frame_the_work_on_every_exit) {
    install_busy_pointer(record_busy, record_idle);
    work(false, busy_feedback::shown);
    EXPECT_EQ(shown, "BwI");
    shown.clear();
    work(true, busy_feedback::shown);
    EXPECT_EQ(shown, "BI");
}

TEST_F(busy_pointer_test, quiet_scope_and_missing_hooks_show_nothing) {
    install_busy_pointer(record_busy, record_idle);
    work(false, busy_feedback::quiet);
    EXPECT_EQ(shown, "w");
    shown.clear();
    install_busy_pointer(nullptr, nullptr);
    work(false, busy_feedback::shown);
    EXPECT_EQ(shown, "w");
}

}  // namespace
