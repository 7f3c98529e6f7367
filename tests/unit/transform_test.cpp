#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixture.h"
#include "view/transform.h"

namespace {

using transform_test = geometry_test;

// A 2 x 2 grid with dots at (i, j, i + j) shifted by (5, 6, 7), its axes at that point.
struct small_body : test_grid {
    small_body()
        : test_grid(2, 2, [](int32_t i, int32_t j, dot& d) { d = dot{5.0f + i, 6.0f + j, 7.0f + i + j}; }) {
        for (int a = 0; a < 3; ++a) {
            for (int c = 0; c < 3; ++c) {
                b.axes[a].origin[c] = 5.0f + c;
                b.axes[a].tip[c] = 5.0f + c + (a == c ? 1.0f : 0.0f);
            }
        }
        b.x_min = 5, b.x_max = 7, b.y_min = 6, b.y_max = 8, b.z_min = 7, b.z_max = 11;
    }
};

TEST_F(transform_test, translation_moves_dots_axes_and_bounds_by_the_increment) {
    small_body s;
    const small_body before;
    s.b.ax = 1, s.b.ay = 2, s.b.az = 3;
    translate_body(s.b);
    for (int32_t k = 1; k <= 9; ++k) {
        EXPECT_EQ(s.b.dots[k].x, before.b.dots[k].x + 1);
        EXPECT_EQ(s.b.dots[k].y, before.b.dots[k].y + 2);
        EXPECT_EQ(s.b.dots[k].z, before.b.dots[k].z + 3);
    }
    const float shift[3] = {1, 2, 3};
    for (int a = 0; a < 3; ++a) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(s.b.axes[a].origin[c], before.b.axes[a].origin[c] + shift[c]);
            EXPECT_EQ(s.b.axes[a].tip[c], before.b.axes[a].tip[c] + shift[c]);
        }
    }
    EXPECT_EQ(s.b.x_min, 6);
    EXPECT_EQ(s.b.y_max, 10);
    EXPECT_EQ(s.b.z_min, 10);
}

TEST_F(transform_test, quarter_turn_about_z_maps_x_to_y_around_the_body_origin) {
    small_body s;
    s.b.phi = float(3.141592654 / 2);
    s.b.theta = s.b.gamma = 0;
    rotate_body(s.b);
    // Dot (1, 0) is origin + (1, 0, 1): after the turn origin + (0, 1, 1). Float
    // rounding of cos(pi/2) and of values near 10: 2e-6.
    const dot& d = s.at(1, 0);
    EXPECT_NEAR(d.x, 5.0f, 2e-6);
    EXPECT_NEAR(d.y, 7.0f, 2e-6);
    EXPECT_NEAR(d.z, 8.0f, 2e-6);
    EXPECT_EQ(s.b.axes[0].origin[0], 5.0f);  // origins stay
    EXPECT_NEAR(s.b.axes[0].tip[0], 5.0f, 2e-6);
    EXPECT_NEAR(s.b.axes[0].tip[1], 7.0f, 2e-6);
    // Bounds are those of the turned dots: x now spans origin.x - 2 .. origin.x.
    EXPECT_NEAR(s.b.x_min, 3.0f, 2e-6);
    EXPECT_NEAR(s.b.x_max, 5.0f, 2e-6);
    EXPECT_NEAR(s.b.y_max, 8.0f, 2e-6);
}

TEST_F(transform_test, turns_about_y_then_z_compose_in_order) {
    small_body s;
    s.b.phi = 0;
    s.b.theta = float(3.141592654 / 2);  // z goes to x
    s.b.gamma = float(3.141592654 / 2);  // then x goes to y
    rotate_body(s.b);
    // The z tip (0, 0, 1) about its origin: to (1, 0, 0), then to (0, 1, 0).
    EXPECT_NEAR(s.b.axes[2].tip[0] - s.b.axes[2].origin[0], 0.0f, 2e-6);
    EXPECT_NEAR(s.b.axes[2].tip[1] - s.b.axes[2].origin[1], 1.0f, 2e-6);
    EXPECT_NEAR(s.b.axes[2].tip[2] - s.b.axes[2].origin[2], 0.0f, 2e-6);
}

TEST_F(transform_test, unit_scaling_changes_nothing_and_doubling_doubles_axis_lengths) {
    small_body s;
    const small_body before;
    s.b.sx = s.b.sy = s.b.sz = 1;
    scale_body(s.b);
    for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(s.b.dots[k].z, before.b.dots[k].z);
    EXPECT_EQ(s.b.x_max, before.b.x_max);

    s.b.sx = s.b.sy = s.b.sz = 2;
    scale_body(s.b);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(s.b.axes[a].tip[a] - s.b.axes[a].origin[a], 2.0f);
    EXPECT_EQ(s.at(2, 2).z, 7.0f + 2 * 4);
    EXPECT_EQ(s.b.z_max, 15.0f);
    EXPECT_EQ(s.b.z_min, 7.0f);
}

TEST_F(transform_test, mirroring_scale_keeps_bounds_ordered) {
    small_body s;
    s.b.sx = -1, s.b.sy = 1, s.b.sz = 1;
    scale_body(s.b);
    EXPECT_EQ(s.b.x_min, 3.0f);
    EXPECT_EQ(s.b.x_max, 5.0f);
    EXPECT_EQ(s.at(2, 0).x, 3.0f);
}

TEST_F(transform_test, translate_and_rotate_request_turns_about_the_moved_origin) {
    model& m = build_demo(0, 2, 2);
    body& b = first_body(m);
    b.ax = 10, b.ay = 0, b.az = 0;
    b.phi = float(3.141592654), b.theta = 0, b.gamma = 0;
    m.xf_bits = translate_pending | rotate_pending;
    const float x0 = b.dots[1].x;
    reproject_model(m, reprojection::full);
    // Moved to x0 + 10, then a half turn about (10, 0, 0): 10 - x0. Values near 50: 1e-5.
    EXPECT_NEAR(b.dots[1].x, 10.0f - x0, 1e-5);
    EXPECT_EQ(b.axes[0].origin[0], 10.0f);
}

}  // namespace
