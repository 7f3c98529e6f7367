// Drawing passes after the first reuse their buffers, and a repaint with nothing
// changed reuses the painter's order: counted through the real window procedure on the
// fake window system. This executable counts every operator new of the test's own
// thread: the parallel library starts its worker threads once, at a time of its
// choosing, so their own start-up is left out; with one thread every loop body runs on
// the test's thread and is counted too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "library/model_library.h"
#include "library/navigation.h"
#include "platform/parallel_loops.h"
#include "platform/pm.h"
#include "resources/resource_ids.h"
#include "render/mesh_views.h"
#include "shell_fixture.h"

namespace {
thread_local long allocations = 0;
}  // namespace


// The counting forms of the global allocation functions; each release goes to free(),
// as each of them takes from malloc().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The scene is built through the menus and dialogs, then drawn by the library's own
// operations into a plain raster surface, so that only the drawing is counted.
class drawing_passes : public shell_fixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        set_thread_count(GetParam());
        shell_fixture::SetUp();
    }
    void configure(fake_window_system& fake) override { fake.set_client_size(800, 600); }
    void TearDown() override {
        scene.hps = window_ps;
        shell_fixture::TearDown();
        set_thread_count(kept_threads);
    }

    void command(USHORT id) {
        ws.menu_command(id);
        ws.pump();
    }
    // The ripple on an n x n grid, selected, in the covered view or the wire frame;
    // afterwards the scene draws into `plain`.
    void ripple(int n, bool covered) {
        ws.script_dialog(DLG_REGION).press(ID_REGION_OK);
        ws.script_dialog(DLG_MESH).set_text(ID_MESH_NU, std::to_string(n)).set_text(ID_MESH_NV, std::to_string(n)).press(ID_MESH_OK);
        ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
        command(IDM_MODEL7);
        command(IDM_SELECT_ALL);
        if (covered) command(IDM_COVERING_SURFACES);
        window_ps = scene.hps;
        scene.hps = &plain;
    }
    // Allocations while `pass` runs. The fake's histories are emptied first, keeping
    // their room, so that what the fake records of the pass allocates nothing.
    template <typename Pass>
    long allocations_of(Pass&& pass) {
        ws.clear_histories();
        const long before = allocations;
        pass();
        return allocations - before;
    }

    raster_surface plain{800, 600};
    HPS window_ps = nullptr;
    const int kept_threads = thread_count();
};

// Drawing the picture again without a change (the window uncovered, Redraw, Save
// Picture all come to this) neither sorts nor allocates, and paints the same picture.
TEST_P(drawing_passes, repaint_without_a_change_reuses_the_order_and_allocates_nothing) {
    ripple(60, true);
    display_all(scene, 0);
    const std::vector<uint32_t> first = plain.buffer();
    for (int round = 0; round < 3; ++round) {
        const cell_pass_tally counts = cell_pass_counts;
        EXPECT_EQ(allocations_of([] { display_all(scene, 0); }), 0) << "round " << round;
        EXPECT_EQ(cell_pass_counts.passes, counts.passes + 1);
        EXPECT_EQ(cell_pass_counts.sorted, counts.sorted) << "round " << round;
        EXPECT_EQ(plain.buffer(), first) << "round " << round;
    }
    // A change of view sorts again, and coming back paints the first picture.
    walk_step(scene, 0.1f);
    EXPECT_NE(plain.buffer(), first);
    const cell_pass_tally counts = cell_pass_counts;
    walk_step(scene, -0.1f / 1.1f);
    EXPECT_EQ(cell_pass_counts.sorted, counts.sorted + 1);
}

// Walking changes every key, so each step sorts again; after the first step none allocates.
TEST_P(drawing_passes, walk_steps_after_the_first_allocate_nothing) {
    for (bool covered : {true, false}) {
        SCOPED_TRACE(covered ? "covered" : "wire frame");
        if (covered) ripple(50, covered);
        else {
            command(IDM_COVERING_SURFACES);
        }
        walk_step(scene, 0.05f);
        for (int k = 0; k < 4; ++k) {
            const cell_pass_tally counts = cell_pass_counts;
            EXPECT_EQ(allocations_of([k] { walk_step(scene, k % 2 == 0 ? -0.05f : 0.05f); }), 0) << "step " << k;
            EXPECT_EQ(cell_pass_counts.sorted, counts.sorted + (covered ? 1 : 0)) << "step " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(threads, drawing_passes, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

}  // namespace
