// Walking the observer and turning it toward a picked point, on built demo models.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "library/navigation.h"
#include "render/device_mapping.h"
#include "view/observer_motion.h"

namespace {

class observer_motion_test : public geometry_test {
protected:
    void SetUp() override {
        geometry_test::SetUp();
        scene.window_cx = 400;
        scene.window_cy = 300;
        scene.centre_x = 200;
        scene.centre_y = 150;
    }

    std::vector<dot> dots_of(const model& m) const {
        const body& b = first_body(m);
        return {b.dots.begin(), b.dots.end()};
    }
};

// Coordinates of about 1 to 20 world units after a few float operations: 1e-4 is some
// hundred float steps.
constexpr float world_tolerance = 1e-4f;

TEST_F(observer_motion_test, walking_forward_then_back_returns_every_dot) {
    model& a = build_demo(2, 6, 6);
    model& b = build_demo(3, 5, 4);
    a.active = 1;  // active or not, every model in use walks
    const std::vector<dot> before_a = dots_of(a), before_b = dots_of(b);
    observer_walk(0.05f, reprojection::full);
    EXPECT_GT(std::fabs(first_body(a).dots[1].x - before_a[0].x), 1.0f);
    observer_walk(-0.05f, reprojection::full);
    for (const auto& [m, before] : {std::pair{&a, &before_a}, std::pair{&b, &before_b}}) {
        const std::vector<dot> after = dots_of(*m);
        for (size_t k = 0; k < after.size(); ++k) {
            EXPECT_NEAR(after[k].x, (*before)[k].x, world_tolerance);
            EXPECT_NEAR(after[k].y, (*before)[k].y, world_tolerance);
            EXPECT_NEAR(after[k].z, (*before)[k].z, world_tolerance);
        }
        EXPECT_EQ(m->xf_bits & translate_pending, 0);
    }
}

TEST_F(observer_motion_test, walking_forward_brings_models_nearer_the_eye) {
    model& m = build_demo(2, 4, 4);
    const float depth = first_proj(m).pdots[1].depth;
    observer_walk(0.05f, reprojection::full);
    EXPECT_LT(first_proj(m).pdots[1].depth, depth);
}

TEST_F(observer_motion_test, unprojected_point_is_as_far_from_the_eye_as_the_origin) {
    pdot centre;
    vec3 w;
    ASSERT_TRUE(unproject_point(eye, centre, w));
    // The window centre is the world origin itself, exactly: a turn there must not move.
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.y, 0);
    EXPECT_EQ(w.z, 0);

    pdot off;
    off.img_x = 0.4f;
    off.img_y = -0.3f;
    ASSERT_TRUE(unproject_point(eye, off, w));
    const vec3 e = eye_position(eye, view_state.screen_dist);
    const double reach = std::sqrt(double(e.x - w.x) * (e.x - w.x) + double(e.y - w.y) * (e.y - w.y) +
                                   double(e.z - w.z) * (e.z - w.z));
    // 155 units from the eye; float coordinates of that size carry about 1e-5 relative.
    EXPECT_NEAR(reach, 155.0, 5e-3);
}

TEST_F(observer_motion_test, turning_at_the_window_centre_changes_nothing_however_often) {
    model& m = build_demo(2, 4, 4);
    const eye_angles before = eye;
    const std::vector<dot> dots = dots_of(m);
    const std::vector<pdot> projected(first_proj(m).pdots.begin(), first_proj(m).pdots.end());
    for (int turn = 0; turn < 20; ++turn) turn_observer_towards(scene, POINTL{200, 150}, reprojection::full);
    EXPECT_EQ(eye.phi, before.phi);
    EXPECT_EQ(eye.theta, before.theta);
    EXPECT_EQ(eye.r, before.r);
    const std::vector<dot> after = dots_of(m);
    const std::vector<pdot> reprojected(first_proj(m).pdots.begin(), first_proj(m).pdots.end());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].x, dots[k].x);
        EXPECT_EQ(after[k].y, dots[k].y);
        EXPECT_EQ(after[k].z, dots[k].z);
        EXPECT_EQ(reprojected[k].img_x, projected[k].img_x);
        EXPECT_EQ(reprojected[k].img_y, projected[k].img_y);
    }
}

TEST_F(observer_motion_test, turning_one_pixel_off_the_centre_turns_the_eye) {
    build_demo(2, 4, 4);
    for (const POINTL p : {POINTL{201, 150}, POINTL{200, 149}, POINTL{199, 151}}) {
        const eye_angles before = eye;
        turn_observer_towards(scene, p, reprojection::full);
        EXPECT_TRUE(eye.phi != before.phi || eye.theta != before.theta) << p.x << "," << p.y;
    }
}

TEST_F(observer_motion_test, turning_brings_the_dot_under_the_pointer_to_the_window_centre) {
    model& m = build_demo(2, 8, 8);
    ASSERT_TRUE(compute_scale(scene, view_half_width));
    const int32_t k = 23;  // a dot off the line of sight
    POINTL picked;
    ASSERT_TRUE(image_to_device(scene, first_proj(m).pdots[k], picked));
    ASSERT_GT(std::abs(picked.x - 200) + std::abs(picked.y - 150), 20);
    const eye_angles before = eye;
    turn_observer_towards(scene, picked, reprojection::full);
    EXPECT_NE(eye.phi, before.phi);
    // The dot lay on the ray from the eye through the picked point; that ray is now the
    // line of sight. The picked pixel was truncated: within two pixels of the centre.
    POINTL now;
    ASSERT_TRUE(image_to_device(scene, first_proj(m).pdots[k], now));
    EXPECT_LE(std::abs(now.x - 200), 2);
    EXPECT_LE(std::abs(now.y - 150), 2);
    // The world axes were projected for the new direction: the origin is the centre.
    EXPECT_NEAR(scene.world_axes_proj[0].img_x, 0, 1e-6f);
    EXPECT_NEAR(scene.world_axes_proj[0].img_y, 0, 1e-6f);
}

TEST_F(observer_motion_test, turning_without_an_observer_does_nothing) {
    model& m = build_demo(2, 4, 4);
    const std::vector<dot> dots = dots_of(m);
    view_half_width = 0;
    const eye_angles before = eye;
    turn_observer_towards(scene, POINTL{260, 110}, reprojection::full);
    EXPECT_EQ(eye.phi, before.phi);
    EXPECT_EQ(eye.theta, before.theta);
    EXPECT_EQ(first_body(m).dots[1].x, dots[0].x);
}

}  // namespace
