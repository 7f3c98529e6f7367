#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/parallel_loops.h"

#include "geometry_fixture.h"
#include "kept_thread_count.h"

namespace {

using mesh_construction_test = geometry_test;

TEST_F(mesh_construction_test, one_cell_model_has_four_dots_and_five_lines) {
    model& m = build_demo(0, 1, 1);
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    EXPECT_EQ(b.dots.size(), 4);
    EXPECT_EQ(p.pdots.size(), 4);
    EXPECT_EQ(p.lines.size(), 5);
    EXPECT_EQ(p.n_lines, 5);
}

TEST_F(mesh_construction_test, dots_sample_the_generator_on_the_grid_with_their_bounds) {
    model& m = build_demo(2, 4, 6, -1.0f, 3.0f, 0.0f, 3.0f);
    const body& b = first_body(m);
    float x_min = 1e30f, x_max = -1e30f, z_min = 1e30f, z_max = -1e30f;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 6; ++j) {
            dot expected;
            sphere(-1.0f + 1.0f * i, 0.0f + 0.5f * j, &expected);
            const dot& d = b.dots[7 * i + j + 1];
            // The grid parameters carry an offset of 1e-8 and one float rounding: 1e-5 on radius 12.
            EXPECT_NEAR(d.x, expected.x, 1e-5);
            EXPECT_NEAR(d.y, expected.y, 1e-5);
            EXPECT_NEAR(d.z, expected.z, 1e-5);
            x_min = std::min(x_min, d.x), x_max = std::max(x_max, d.x);
            z_min = std::min(z_min, d.z), z_max = std::max(z_max, d.z);
        }
    }
    EXPECT_EQ(b.x_min, x_min);
    EXPECT_EQ(b.x_max, x_max);
    EXPECT_EQ(b.z_min, z_min);
    EXPECT_EQ(b.z_max, z_max);
}

// A grid of dots (u, v, 1) over parameters that land on whole numbers, with some
// coordinates replaced: NaN, signed zeros, infinities.
struct replaced_coordinate {
    int32_t i, j;
    int axis;  // 0 x, 1 y, 2 z
    float value;
};
std::vector<replaced_coordinate> replaced;

dot* grid_with_replacements(float u, float v, dot* out) {
    float c[3] = {u, v, 1.0f};
    const int32_t i = int32_t(std::lround(u)), j = int32_t(std::lround(v));
    for (const replaced_coordinate& r : replaced)
        if (r.i == i && r.j == j) c[r.axis] = r.value;
    *out = dot{c[0], c[1], c[2]};
    return out;
}

// The grid is evaluated in pieces over the threads; its bounds must be those of one
// pass over the dots in order from the first dot, bit for bit: NaN coordinates widen
// nothing but stay when the first dot has them, and of equal values (0 and -0) the
// first one seen is kept.
TEST_F(mesh_construction_test, bounds_of_a_grid_built_in_pieces_are_those_of_one_pass_in_dot_order) {
    const kept_thread_count guard;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<replaced_coordinate> cases[] = {
        {{0, 0, 0, nan}},
        {{0, 1, 1, nan}, {40, 0, 1, nan}, {400, 99, 1, nan}},
        {{120, 5, 2, -0.0f}, {300, 2, 2, 0.0f}, {5, 5, 2, 2.0f}},
        {{120, 5, 2, 0.0f}, {300, 2, 2, -0.0f}},
        {{0, 0, 2, 0.0f}, {200, 0, 2, -0.0f}},
        {{250, 7, 0, -inf}, {10, 1, 0, inf}, {0, 0, 1, -inf}},
    };
    const int32_t nu = 400, nv = 99;
    for (const auto& c : cases) {
        replaced = c;
        for (int threads : {1, 3, 8}) {
            set_thread_count(threads);
            model& m = demo_models[0];
            m.patches[0] = patch{0.0f, float(nu), 0.0f, float(nv), grid_with_replacements};
            first_body(m).nu = nu;
            first_body(m).nv = nv;
            construct_model(0);
            ASSERT_EQ(m.in_use, 1);
            body& b = first_body(m);
            body one_pass;
            start_bounds(one_pass, b.dots[1]);
            for (const dot& d : b.dots) widen_bounds(one_pass, d);
            const float got[6] = {b.x_min, b.x_max, b.y_min, b.y_max, b.z_min, b.z_max};
            const float want[6] = {one_pass.x_min, one_pass.x_max, one_pass.y_min,
                                   one_pass.y_max, one_pass.z_min, one_pass.z_max};
            EXPECT_EQ(std::memcmp(got, want, sizeof got), 0)
                << "case " << &c - cases << ", " << threads << " threads: x " << got[0] << ".." << got[1] << " y "
                << got[2] << ".." << got[3] << " z " << got[4] << ".." << got[5];
            release_model(m);
        }
    }
    replaced.clear();
}

TEST_F(mesh_construction_test, construction_sets_options_axes_and_resets_increments_but_not_scales) {
    model& m = demo_models[3];
    body& b = first_body(m);
    b.ax = b.ay = b.az = 4;
    b.phi = b.theta = b.gamma = 1;
    b.sx = b.sy = b.sz = 2.5f;
    m.active = 1;
    m.hide_lines = m.cover_surf = 1;
    build_demo(3, 5, 5);
    EXPECT_EQ(m.in_use, 1);
    EXPECT_EQ(m.active, 0);
    EXPECT_EQ(m.hide_lines, 0);
    EXPECT_EQ(m.cover_surf, 0);
    EXPECT_EQ(m.body_axes, 1);
    EXPECT_EQ(b.ax, 0);
    EXPECT_EQ(b.gamma, 0);
    EXPECT_EQ(b.sx, 2.5f);
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b.axes[a].tip[c], view_state.world_axes[a].tip[c]);
    const body_proj& p = first_proj(m);
    EXPECT_EQ(p.grid_nx, 10);
    EXPECT_EQ(p.img_rot, image_rotation);
    EXPECT_EQ(p.world_axes_proj, scene.world_axes_proj);
    EXPECT_EQ(m.box_faces[2].edges[1].to, &m.box_pcorners[4]);
}

TEST_F(mesh_construction_test, slot_in_use_is_left_unchanged) {
    model& m = build_demo(1, 3, 3);
    const dot* dots_before = first_body(m).dots.begin();
    first_body(m).dots[1].x = 99.0f;
    first_body(m).nu = 8;
    construct_model(1);
    EXPECT_EQ(first_body(m).dots.begin(), dots_before);
    EXPECT_EQ(first_body(m).dots[1].x, 99.0f);
}

TEST_F(mesh_construction_test, construction_shows_the_wait_pointer_then_the_arrow) {
    ws.clear_histories();
    build_demo(5, 2, 2);
    const std::vector<HPOINTER> expected{scene.wait_pointer, scene.arrow_pointer};
    EXPECT_EQ(ws.pointer_history(), expected);
}

TEST_F(mesh_construction_test, zero_intervals_give_finite_dots_without_dividing_by_zero) {
    const std::pair<int32_t, int32_t> sizes[] = {{0, 4}, {3, 0}, {0, 0}};
    for (auto [nu, nv] : sizes) {
        model& m = build_demo(6, nu, nv);
        ASSERT_EQ(m.in_use, 1);
        for (const dot& d : first_body(m).dots)
            EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) << nu << "x" << nv;
        release_model(m);
    }
}

TEST_F(mesh_construction_test, negative_grid_sizes_build_nothing) {
    model& m = build_demo(0, -1, 5);
    EXPECT_EQ(m.in_use, 0);
    EXPECT_TRUE(first_body(m).dots.empty());
}

// Large arrays come as fresh pages and skip the clearing pass where the default element
// is all zero bytes; every element must still read as its default, also after the
// array has been filled and allocated again, and for elements whose default is not zero.
struct non_zero_default {
    float weight = 1.0f;
    int32_t mark = -1;
};

template <typename T>
void expect_defaults_after_refill(int32_t n, const T& filler) {
    mesh_array<T> a;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(a.allocate(n));
        ASSERT_EQ(a.size(), n);
        const T fresh{};
        int32_t wrong = 0;
        for (const T& e : a) wrong += std::memcmp(&e, &fresh, sizeof(T)) != 0;
        EXPECT_EQ(wrong, 0) << "round " << round;
        for (T& e : a) e = filler;
    }
}

TEST_F(mesh_construction_test, large_and_small_arrays_hold_default_elements) {
    // 16 MiB and 64 KiB of pdots, 12 MiB and 12 KiB of records with a non-zero default.
    expect_defaults_after_refill<pdot>(1 << 20, pdot{behind_eye, 3.0f, 4.0f, 5.0f});
    expect_defaults_after_refill<pdot>(1 << 12, pdot{behind_eye, 3.0f, 4.0f, 5.0f});
    expect_defaults_after_refill<non_zero_default>(3 << 19, non_zero_default{2.0f, 7});
    expect_defaults_after_refill<non_zero_default>(3 << 9, non_zero_default{2.0f, 7});
}

TEST_F(mesh_construction_test, exhausted_heap_ends_the_program_with_the_allocators_message) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reports a huge allocation itself";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reports a huge allocation itself";
#endif
#endif
    const int32_t huge = std::numeric_limits<int32_t>::max();
    const auto fail = [](auto allocate) {
        // A 4 GiB address space makes the 100 GiB request fail whatever the overcommit policy.
        const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
        setrlimit(RLIMIT_AS, &limit);
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
        allocate();
    };
    EXPECT_EXIT(fail([&] {
                    mesh_array<dot> a;
                    alloc_dots(a, 1, huge);
                }),
                testing::ExitedWithCode(1), "allocation failure in alloc_dots\\(\\)\nnlow,nhigh = 1 2147483647\n");
    EXPECT_EXIT(fail([&] {
                    mesh_array<surf_line> a;
                    alloc_surf_lines(a, 1, huge);
                }),
                testing::ExitedWithCode(1), "allocation failure in alloc_surf_lines\\(\\)\nnlow,nhigh = 1 2147483647\n");
}

}  // namespace
