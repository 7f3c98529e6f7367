/*
 * Follows points from world space to the image: the observer's values, the projection of dots with
 * their behind-eye flag, the image extent and the grid laid over it, the index sort, and the
 * reprojection of whole models with their wire box. A test_grid projects its dots as it is built,
 * so a test that needs another observer calls set_observer first. Observer, scene and demo models
 * are shared state that the tests change in place. Expected values come from hand-worked cases,
 * from separate double arithmetic, or from a plain reference sort that results must match index
 * for index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "geometry_fixture.h"
#include "platform/parallel_loops.h"
#include "kept_thread_count.h"

namespace {

using projection_test = geometry_test;

// The angles are held in radians: 0.349 is 20 degrees, 0.5236 is 30 and 1.2217 is 70.
TEST_F(projection_test, default_observer_values) {
    EXPECT_EQ(eye.r, 5.0f);
    EXPECT_FLOAT_EQ(view_angle, 0.34906584f);
    EXPECT_FLOAT_EQ(eye.phi, 0.5235988f);
    EXPECT_FLOAT_EQ(eye.theta, 1.2217305f);
    EXPECT_EQ(view_state.screen_dist, 150.0f);
    EXPECT_NEAR(view_half_width, 1.8199, 1e-4);  // 5 tan 20 degrees, to four decimals
}

TEST_F(projection_test, world_axes_of_the_default_observer_point_z_up_and_y_right) {
    // The entries come in pairs, origin then tip, for x, y and z in turn; the origins at 0, 2 and
    // 4 fall on the image origin.
    const float expected[6][2] = {{0, 0}, {-0.01621f, -0.00961f}, {0, 0},
                                  {0.02802f, -0.00553f}, {0, 0}, {0, 0.03038f}};
    for (int k = 0; k < 6; ++k) {
        // Figures known to five decimals: half a unit there, plus float rounding.
        EXPECT_NEAR(scene.world_axes_proj[k].img_x, expected[k][0], 6e-6) << k;
        EXPECT_NEAR(scene.world_axes_proj[k].img_y, expected[k][1], 6e-6) << k;
    }
    EXPECT_EQ(view_state.world_axes[2].tip[2], 1.0f);
}

TEST_F(projection_test, origin_projects_to_image_origin_at_depth_155_squared) {
    // All four dots sit at the world origin. Depth is the squared distance to the eye, here (150 +
    // 5)^2 = 24025.
    test_grid g(1, 1, [](int32_t, int32_t, dot& d) { d = dot{}; });
    const pdot& o = *g.pat(0, 0);
    // The unit direction is stored in floats, so |n|^2 is 1 within 2e-7: 0.01 on 24025.
    EXPECT_NEAR(o.depth, 24025.0f, 0.01f);
    EXPECT_NEAR(o.img_x, 0.0f, 1e-7);
    EXPECT_NEAR(o.img_y, 0.0f, 1e-7);
    EXPECT_FALSE(is_behind_eye(o));
}

struct side_case {
    const char* name;
    float z;
    bool behind;
};

TEST_F(projection_test, points_on_the_eyes_side_of_the_screen_plane_are_behind_eye) {
    // Eye straight above the origin: the screen plane is z = 150, the eye at z = 155.
    set_observer(20, 0, 0, 150);
    // The limit is strict: a dot at z = 150.0 is still drawable and one at 150.01 is not. Since
    // the view runs along z, the x and y offsets of the grid dots do not affect the side.
    const side_case cases[] = {
        {"beyond the plane", 149.0f, false}, {"on the plane", 150.0f, false},
        {"just before the plane", 150.01f, true}, {"between plane and eye", 152.0f, true},
        {"in the eye's plane", 155.0f, true}, {"behind the eye", 170.0f, true},
    };
    for (const side_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_grid g(1, 1, [&](int32_t i, int32_t j, dot& d) { d = dot{0.5f * i, 0.25f * j, c.z}; });
        for (const pdot& p : g.p.pdots) {
            EXPECT_EQ(is_behind_eye(p), c.behind);
            // At z = 155 the distance ahead of the eye is zero, so a plain perspective division
            // would give infinities or NaN; even flagged dots must hold finite image coordinates.
            EXPECT_TRUE(std::isfinite(p.img_x) && std::isfinite(p.img_y));
        }
    }
}

TEST_F(projection_test, projection_keeps_flag_bits_outside_the_visibility_field) {
    test_grid g(1, 1, [](int32_t, int32_t, dot& d) { d = dot{}; });
    // The grid has already been projected once, so every bit is set by hand and the body projected
    // again: the visibility field must be rewritten and the other bits left as they were.
    g.p.pdots[1].flags = 0xFFFFFFFFu;
    project_body(eye, g.b, g.p);
    EXPECT_EQ(g.p.pdots[1].flags, 0xFFFFFFFFu & ~visibility_mask);  // field 0: drawable
}

// Random grids of every demo surface, seen by an observer near enough that the
// surfaces cross the screen plane and the eye.
TEST_F(projection_test, behind_eye_marks_exactly_the_dots_on_the_eyes_side) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> size(2, 40);
    // Half of the second angle is used for theta, which keeps it within 0 to 180 degrees. Screen
    // distances from -10 to 40 let the screen plane pass through the surfaces as well as in front
    // of them.
    std::uniform_real_distribution<float> angle(0.0f, 360.0f), dist(-10.0f, 40.0f);
    int behind = 0, drawable = 0;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < demo_slot_count; ++k) {
            set_observer(20, angle(rng), angle(rng) / 2, dist(rng));
            // At least two intervals each way keeps the divisions by nu and nv below away from
            // zero.
            const int32_t nu = size(rng), nv = size(rng);
            test_grid g(nu, nv, [&](int32_t i, int32_t j, dot& d) {
                demo_generators[k](-3.142f + 6.284f * i / nu, -3.142f + 6.284f * j / nv, &d);
            });
            // The view direction is recomputed in double from the eye's angles, so the expected
            // side does not depend on the float arithmetic under test.
            const double st = std::sin(double(eye.theta));
            const double n[3] = {st * std::cos(double(eye.phi)), st * std::sin(double(eye.phi)),
                                 std::cos(double(eye.theta))};
            for (int32_t m = 1; m <= g.p.n_dots; ++m) {
                const dot& d = g.b.dots[m];
                // This is the signed distance from the screen plane along the view direction,
                // positive towards the eye. With a screen distance of 20, a dot reaching 23 along
                // n gives 3 and must be flagged.
                const double ahead = d.x * n[0] + d.y * n[1] + d.z * n[2] - view_state.screen_dist;
                // Points within 1e-3 of the plane are left out: float rounding decides them.
                if (std::fabs(ahead) < 1e-3) continue;
                EXPECT_EQ(is_behind_eye(g.p.pdots[m]), ahead > 0) << "surface " << k << " dot " << m;
                // The conditional picks the counter itself, not a copy, so the increment lands in
                // behind or drawable.
                ++(ahead > 0 ? behind : drawable);
            }
        }
    }
    // Without these totals the loop could pass with nearly all dots on one side or skipped as too
    // close to the plane.
    EXPECT_GT(behind, 100);  // the observer placement did test both sides
    EXPECT_GT(drawable, 100);
}

TEST_F(projection_test, image_extent_covers_every_pdot) {
    test_grid g(5, 4, [](int32_t i, int32_t j, dot& d) { d = dot{3.0f * i, -2.0f * j, 1.0f * i * j}; });
    float x_min = 1e30f, x_max = -1e30f, y_min = 1e30f, y_max = -1e30f;
    for (const pdot& p : g.p.pdots) {
        x_min = std::min(x_min, p.img_x);
        x_max = std::max(x_max, p.img_x);
        y_min = std::min(y_min, p.img_y);
        y_max = std::max(y_max, p.img_y);
    }
    // The comparison is exact because each bound must be the very float of some pdot; margins
    // belong to the image grid, not to the extent.
    EXPECT_EQ(g.p.img_x_min, x_min);
    EXPECT_EQ(g.p.img_x_max, x_max);
    EXPECT_EQ(g.p.img_y_min, y_min);
    EXPECT_EQ(g.p.img_y_max, y_max);
}

TEST_F(projection_test, image_grid_spans_the_extent_with_two_percent_margins) {
    body_proj p;
    // This body_proj does not come from a model, so its cell counts must be set before
    // setup_image_grid can divide the extent.
    p.grid_nx = p.grid_ny = image_grid_cells;
    p.img_x_min = -1.0f;
    p.img_x_max = 3.0f;
    p.img_y_min = 0.5f;
    p.img_y_max = 0.5f;  // all pdots on one row
    setup_image_grid(p);
    // A few float operations on values near 1: 1e-6.
    EXPECT_NEAR(p.grid_x[0], -1.0f - 0.08f, 1e-6);
    EXPECT_NEAR(p.grid_x[10], 3.0f + 0.08f, 1e-6);
    EXPECT_NEAR(p.grid_x[5], 1.0f, 1e-6);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(p.grid_y[k], 0.5f) << k;
}

struct sort_case {
    std::vector<float> keys;
    // Positions count from 1: keys 3, 1, 2 give order 2, 3, 1, because key 2 is the smallest and
    // key 1 the largest.
    std::vector<int32_t> order;
};

// The sort is not stable, and its order of ties is fixed as part of the result. Five equal keys
// give 2, 3, 4, 5, 1: nothing moves while the heap is built, then index 1 leaves the root first
// and takes the last place.
TEST_F(projection_test, index_sort_orders_ascending_with_its_own_order_of_equal_keys) {
    const sort_case cases[] = {
        {{3, 1, 2}, {2, 3, 1}},
        {{4}, {1}},
        {{2, 2, 2, 2, 2}, {2, 3, 4, 5, 1}},
        {{5, 1, 5, 1, 5, 3}, {4, 2, 6, 3, 5, 1}},
        {{1, 0, 1, 0, 1, 0, 1}, {6, 2, 4, 3, 5, 7, 1}},
    };
    for (const sort_case& c : cases) {
        const int32_t n = int32_t(c.keys.size());
        // A padding element comes first, since index_sort reads keys 1 to n.
        std::vector<float> key(1, 0.0f);
        key.insert(key.end(), c.keys.begin(), c.keys.end());
        std::vector<int32_t> order(n + 1, -1);
        index_sort(n, key.data(), order.data());
        EXPECT_EQ(std::vector<int32_t>(order.begin() + 1, order.end()), c.order);
        EXPECT_EQ(order[0], -1);  // element 0 is not used
    }
}

// The index heap sort step by step, as the procedure reads: the order every faster
// form must reproduce, equal keys included.
std::vector<int32_t> reference_index_sort(const std::vector<float>& key) {
    const int32_t n = int32_t(key.size()) - 1;
    std::vector<int32_t> order(n + 1);
    for (int32_t j = 1; j <= n; ++j) order[j] = j;
    // The loop below stops when --ir reaches exactly 1. With a single key ir would go from 1 to 0,
    // miss that test and run on below the array.
    if (n < 2) return order;
    // Nodes above n / 2 have no children, so building starts at n / 2 and works down to the root.
    // While l is above 1 the heap is being built; after that the sorted tail grows from ir
    // downwards.
    int32_t l = n / 2 + 1, ir = n;
    for (;;) {
        int32_t t;
        if (l > 1) {
            t = order[--l];
        } else {
            // The root holds the largest remaining key. It moves to the last heap position, and
            // the index displaced from there is sifted in again from the root.
            t = order[ir];
            order[ir] = order[1];
            if (--ir == 1) {
                order[1] = t;
                return order;
            }
        }
        const float q = key[t];
        int32_t i = l, j = l + l;
        while (j <= ir) {
            // Both comparisons are strict, which settles ties: equal children keep the left one,
            // and a key equal to the larger child goes no deeper. Comparisons with NaN are false,
            // so a NaN on either side stops the descent too. A faster form using <= would give
            // another order.
            if (j < ir && key[order[j]] < key[order[j + 1]]) ++j;
            if (q < key[order[j]]) {
                order[i] = order[j];
                i = j;
                j += j;
            } else {
                // Putting j past ir ends the descent; i then marks the gap where t belongs.
                j = ir + 1;
            }
        }
        order[i] = t;
    }
}

TEST_F(projection_test, index_sort_matches_the_step_by_step_procedure) {
    std::mt19937 rng(11);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct kind {
        const char* name;
        std::function<float()> value;
    };
    std::uniform_int_distribution<int> few(0, 3);
    std::uniform_real_distribution<float> spread(-1, 1);
    std::uniform_int_distribution<int> one_in(0, 9);
    const kind kinds[] = {
        {"four values", [&] { return float(few(rng)); }},
        {"distinct", [&] { return spread(rng); }},
        {"signed zeros", [&] { return few(rng) < 2 ? 0.0f : -0.0f; }},
        {"with NaN", [&] { return one_in(rng) == 0 ? nan : float(few(rng)); }},
        // Mesh cell keys: squared distances near 155^2, a few cells to each float.
        {"cell keys", [&] { return 24025.0f + 0.001f * float(int(400 * spread(rng))); }},
        // Both signs, both zeros, infinities and a subnormal, each often tied.
        {"extremes",
         [&] {
             const float inf = std::numeric_limits<float>::infinity();
             const float value[] = {-inf, -2.5f, -1e-40f, -0.0f, 0.0f, 1e-40f, 3.0f, inf};
             // few picks within a half of the table and the parity of one_in picks the half: 2 and
             // 5 give index 2 + 4 = 6, the value 3.0.
             return value[few(rng) + 4 * (one_in(rng) % 2)];
         }},
    };
    const kept_thread_count guard;
    for (const kind& k : kinds) {
        // 140000 keys make a table beyond the second-level cache, which is fetched ahead,
        // and a heap built in subtrees side by side; a million is the cell count of the
        // largest grid.
        for (int32_t n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 31, 32, 33, 100, 257, 1000, 140000, 1000000}) {
            for (int round = 0; round < (n < 1000000 ? 4 : 1); ++round) {
                std::vector<float> key(n + 1, 0.0f);
                for (int32_t j = 1; j <= n; ++j) key[j] = k.value();
                // The reference is computed once per table, so both thread counts are held to the
                // same order.
                const std::vector<int32_t> want = reference_index_sort(key);
                for (int threads : {1, 4}) {
                    set_thread_count(threads);
                    // No valid index is -1, so an entry the sort fails to write shows up. Element
                    // 0 is left out of the comparison because the reference holds 0 there.
                    std::vector<int32_t> order(n + 1, -1);
                    index_sort(n, key.data(), order.data());
                    ASSERT_EQ(std::vector<int32_t>(order.begin() + 1, order.end()),
                              std::vector<int32_t>(want.begin() + 1, want.end()))
                        << k.name << ", n = " << n << ", round " << round << ", " << threads << " threads";
                }
            }
        }
    }
}

// One NaN is enough to make the whole table compare as floats, wherever it lies.
TEST_F(projection_test, index_sort_matches_the_procedure_with_a_lone_nan) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> cell(0, 400);
    const int32_t n = 140000;
    const kept_thread_count guard;
    // The NaN is put first, last and at n / 2 = 70000, the last node of the heap that still has a
    // child.
    for (int32_t at : {1, n / 2, n}) {
        std::vector<float> key(n + 1, 0.0f);
        // Floats near 24025 are about 0.002 apart, so steps of 0.001 up to 0.4 give only some two
        // hundred distinct keys, and ties are everywhere among the 140000.
        for (int32_t j = 1; j <= n; ++j) key[j] = 24025.0f + 0.001f * float(cell(rng));
        key[at] = std::numeric_limits<float>::quiet_NaN();
        const std::vector<int32_t> want = reference_index_sort(key);
        for (int threads : {1, 4}) {
            set_thread_count(threads);
            // Filling with 0 makes the unused first element equal to the reference's, so the whole
            // vectors can be compared.
            std::vector<int32_t> order(n + 1, 0);
            index_sort(n, key.data(), order.data());
            ASSERT_EQ(order, want) << "NaN at " << at << ", " << threads << " threads";
        }
    }
}

TEST_F(projection_test, index_sort_gives_a_sorted_permutation) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-100, 100);
    const int32_t n = 5000;
    std::vector<float> key(n + 1);
    for (int32_t k = 1; k <= n; ++k) key[k] = k % 7 == 0 ? 1.0f : value(rng);  // with ties
    std::vector<int32_t> order(n + 1);
    index_sort(n, key.data(), order.data());
    std::vector<int32_t> seen(order.begin() + 1, order.end());
    // Ascending order alone would also accept an index repeated many times, so the indices are
    // then sorted and compared with 1 to n.
    for (int32_t k = 2; k <= n; ++k) ASSERT_LE(key[order[k - 1]], key[order[k]]);
    std::sort(seen.begin(), seen.end());
    std::vector<int32_t> all(n);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(seen, all);
}

TEST_F(projection_test, reprojection_applies_and_clears_pending_transformations) {
    model& m = build_demo(0, 2, 2);
    // The 0x5 stands beside the three pending bits, to show that only those are cleared.
    m.xf_bits = translate_pending | rotate_pending | scale_pending | 0x5;
    body& b = first_body(m);
    // Zero angles and unit scales leave the dots in place, so the one visible effect is a shift of
    // 1 along x.
    b.ax = 1;
    b.ay = b.az = 0;
    b.phi = b.theta = b.gamma = 0;
    b.sx = b.sy = b.sz = 1;
    const float x_before = b.dots[1].x;
    // Building the model already recorded a wait and an arrow pointer; they must go, or the
    // history would hold four entries.
    ws.clear_histories();
    reproject_model(m, reprojection::full);
    EXPECT_EQ(m.xf_bits, 0x5);  // other bits are carried along
    EXPECT_FLOAT_EQ(b.dots[1].x, x_before + 1);
    const std::vector<HPOINTER> expected{scene.wait_pointer, scene.arrow_pointer};
    EXPECT_EQ(ws.pointer_history(), expected);
    // The grid is 10 x 10 over the image extent.
    const body_proj& p = first_proj(m);
    EXPECT_LT(p.grid_x[0], p.img_x_min);
    EXPECT_GT(p.grid_x[10], p.img_x_max);
}

TEST_F(projection_test, quiet_reprojection_keeps_the_box_and_the_pointer) {
    model& m = build_demo(2, 4, 4);
    // These are copies, because reprojection overwrites the records in place.
    const pdot corner_before = m.box_pcorners[3];
    const float dot_x_before = first_proj(m).pdots[7].img_x;
    // The observer moves after the build, so anything projected again gets different coordinates
    // and anything skipped keeps its old ones.
    set_observer(20, 60, 50, 120);
    ws.clear_histories();
    reproject_model(m, reprojection::quiet);
    EXPECT_TRUE(ws.pointer_history().empty());
    EXPECT_EQ(m.box_pcorners[3].img_x, corner_before.img_x);
    EXPECT_EQ(m.box_pcorners[3].img_y, corner_before.img_y);
    EXPECT_NE(first_proj(m).pdots[7].img_x, dot_x_before);

    // The full pass from the same observer does move the corner, which shows that the equality
    // above came from the quiet mode and not from a corner the new view leaves in place.
    reproject_model(m, reprojection::full);
    EXPECT_NE(m.box_pcorners[3].img_x, corner_before.img_x);
}

TEST_F(projection_test, wire_box_encloses_the_bounds_by_four_percent) {
    model& m = build_demo(2, 6, 6);  // sphere
    const body& b = first_body(m);
    // Each side moves out by 4 percent of the extent along its axis: bounds of -12 and 12 would
    // give -12.96 and 12.96.
    const float lower[3] = {b.x_min - 0.04f * (b.x_max - b.x_min), b.y_min - 0.04f * (b.y_max - b.y_min),
                            b.z_min - 0.04f * (b.z_max - b.z_min)};
    const float upper[3] = {b.x_max + 0.04f * (b.x_max - b.x_min), b.y_max + 0.04f * (b.y_max - b.y_min),
                            b.z_max + 0.04f * (b.z_max - b.z_min)};
    // Face k lies in the plane of axis k / 2, at its lower end for even k.
    for (int k = 0; k < 6; ++k) {
        // Face 3, for example, has axis 3 / 2 = 1 and is odd, so it lies in the upper y plane.
        const int axis = k / 2;
        const float plane = k % 2 == 0 ? lower[axis] : upper[axis];
        for (const box_edge& e : m.box_faces[k].edges) {
            ASSERT_TRUE(e.from && e.to);
            // Edges point into box_pcorners, so the pointer difference is the corner's number, and
            // the same number finds its world position in box_corners.
            const auto corner = [&](const pdot* pc) { return int(pc - m.box_pcorners); };
            ASSERT_NE(e.from, e.to);
            // One rounding of the same float expression: 1e-5 on values near 40.
            EXPECT_NEAR(m.box_corners[corner(e.from)][axis], plane, 1e-5) << k;
            EXPECT_NEAR(m.box_corners[corner(e.to)][axis], plane, 1e-5) << k;
        }
    }
    // The plane checks would accept a face's edges in any order or direction; these two fix the
    // actual numbering at the first and last face.
    EXPECT_EQ(m.box_faces[0].edges[0].from, &m.box_pcorners[7]);
    EXPECT_EQ(m.box_faces[5].edges[3].to, &m.box_pcorners[1]);
    // The projected corners are those of the corner points.
    pdot a, tip;
    axis_segment seg;
    // Origin and tip are both set to corner 4, so the segment has no length and its projected
    // origin alone serves as the expected image point.
    for (int c = 0; c < 3; ++c) seg.origin[c] = seg.tip[c] = m.box_corners[4][c];
    project_segment(eye, view_state.screen_dist, seg, &a, &tip);
    EXPECT_EQ(m.box_pcorners[4].img_x, a.img_x);
    EXPECT_EQ(m.box_pcorners[4].img_y, a.img_y);
}

}  // namespace
