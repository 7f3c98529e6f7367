/*
 * Drives the shell's navigation commands through a scripted window system and checks how the scene
 * answers. In most tests a command switches a mode on, button presses or pointer moves are queued
 * on ws, and ws.pump() has them handled; only then are eye, scene, shell and demo_models read.
 * State from before is copied first, because the commands change the models in place. Where
 * drawing or beeps are counted, the record is cleared just before the action, so that output from
 * building the model does not count.
 */
#include <cmath>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "platform/raster/raster_surface.h"
#include "shell/shell_flags.h"

namespace {

// Returns a copy, not a reference, so a snapshot keeps its values while later commands move the
// model. Only the first body is taken.
std::vector<dot> dots_of(const model& m) {
    const body& b = first_body(m);
    return std::vector<dot>(b.dots.begin(), b.dots.end());
}

// Largest coordinate difference between two copies of the same mesh.
float largest_shift(const std::vector<dot>& a, const std::vector<dot>& b) {
    // The loop runs over a, so b must hold at least as many dots. Two empty meshes give 0.
    float worst = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        worst = std::fmax(worst, std::fabs(a[k].x - b[k].x));
        worst = std::fmax(worst, std::fabs(a[k].y - b[k].y));
        worst = std::fmax(worst, std::fabs(a[k].z - b[k].z));
    }
    return worst;
}

// Button 1 steps forward and button 2 steps back by the same length, so ten against one leaves
// nine steps of 7.75, or 69.75 units.
TEST_F(command_test, ten_walk_steps_forward_and_one_back_move_nine_steps_towards_the_eye) {
    build_demo(2);
    const std::vector<dot> start = dots_of(demo_models[2]);
    command(IDM_WALK);
    for (int i = 0; i < 10; ++i) {
        ws.press(1, 320, 240);
        ws.release(1, 320, 240);
    }
    ws.press(2, 320, 240);
    ws.release(2, 320, 240);
    ws.pump();
    // Each step is 5 % of r + screen_dist = 0.05 * 155 along n.
    const double step = 0.05 * (5.0 + 150.0);
    // A unit vector built from the eye's two angles, so multiplying it by 9 * step gives a shift
    // of just that length. It is read after the walk, which means the check also relies on the
    // steps leaving the angles alone.
    const double n[3] = {std::sin(eye.theta) * std::cos(eye.phi), std::sin(eye.theta) * std::sin(eye.phi),
                         std::cos(eye.theta)};
    const std::vector<dot> end = dots_of(demo_models[2]);
    // Float sums of eleven steps of about 7.75 units: a few ulps of 100.
    const double tolerance = 1e-3;
    // The whole mesh shifts by one vector, so every seventh dot is sample enough.
    for (size_t k = 0; k < end.size(); k += 7) {
        EXPECT_NEAR(end[k].x - start[k].x, 9 * step * n[0], tolerance);
        EXPECT_NEAR(end[k].y - start[k].y, 9 * step * n[1], tolerance);
        EXPECT_NEAR(end[k].z - start[k].z, 9 * step * n[2], tolerance);
    }
    EXPECT_EQ(shell.walk_mode, 1) << "walking goes on after each step";
}

// The two clicks do not cancel: 0.95 * 1.05 = 0.9975, so the angle ends a quarter of a percent
// below its start.
TEST_F(command_test, telescope_narrowing_then_widening_gives_0_9975_of_the_angle) {
    build_demo(2);
    const float start = view_angle;
    command(IDM_TELESCOPE);
    ws.press(1, 10, 10);
    ws.release(1, 10, 10);
    ws.press(2, 10, 10);
    ws.release(2, 10, 10);
    ws.pump();
    // Two float multiplications: within two ulps of the exact product.
    EXPECT_NEAR(view_angle, start * 0.9975f, 2e-7f);
    // The half width depends on the angle and must follow each change of it. The 5.0 is the same r
    // as in the walking step.
    EXPECT_FLOAT_EQ(view_half_width, static_cast<float>(5.0 * std::tan(static_cast<double>(view_angle))));
}

// The centre is the neutral point of a focus shift, so any error in turning the pixel back into a
// world point would show here as a turned eye or moved dots.
TEST_F(command_test, focus_shift_at_the_window_centre_changes_nothing) {
    build_demo(2);
    const std::vector<dot> start = dots_of(demo_models[2]);
    const eye_angles before = eye;
    command(IDM_SHIFT_FOCUS);
    ws.press(1, static_cast<SHORT>(scene.centre_x), static_cast<SHORT>(scene.centre_y));
    ws.release(1, static_cast<SHORT>(scene.centre_x), static_cast<SHORT>(scene.centre_y));
    ws.pump();
    // The centre unprojects to the world origin up to float rounding of a 155-unit ray.
    EXPECT_NEAR(eye.phi, before.phi, 1e-4);
    EXPECT_NEAR(eye.theta, before.theta, 1e-4);
    EXPECT_LT(largest_shift(start, dots_of(demo_models[2])), 1e-2f);
    EXPECT_EQ(shell.focus_mode, 0) << "a focus shift is a one-time action";
}

// Selecting all first makes both models active, so a toggle is seen as a change to 0. The window
// centre lies inside both.
TEST_F(command_test, pick_inside_two_overlapping_meshes_toggles_both) {
    build_demo(0);
    build_demo(2);
    command(IDM_SELECT_ALL);
    command(IDM_SELECT_MODELS);
    ws.press(1, static_cast<SHORT>(scene.centre_x), static_cast<SHORT>(scene.centre_y));
    ws.release(1, static_cast<SHORT>(scene.centre_x), static_cast<SHORT>(scene.centre_y));
    ws.pump();
    EXPECT_EQ(demo_models[0].active, 0);
    EXPECT_EQ(demo_models[2].active, 0);
    // One pick ends the mode, which is why the command is given again before the second click.
    EXPECT_EQ(shell.select_mode, 0);
    // A pick far from both changes neither.
    command(IDM_SELECT_MODELS);
    ws.press(1, 2, 2);
    ws.release(1, 2, 2);
    ws.pump();
    EXPECT_EQ(demo_models[0].active, 0);
    EXPECT_EQ(demo_models[2].active, 0);
}

TEST_F(command_test, transform_with_two_active_models_asks_once_and_moves_both_alike) {
    build_demo(0);
    build_demo(2);
    command(IDM_SELECT_ALL);
    const std::vector<dot> a0 = dots_of(demo_models[0]);
    const std::vector<dot> b0 = dots_of(demo_models[2]);
    const size_t dialogs_before = ws.dialogs().size();
    // The answers must be scripted before the command, because the dialog runs inside it. One
    // script serves both models.
    ws.script_dialog(DLG_TRANSFORM).click(ID_TRANSLATE_ON).set_text(ID_TRANSFORM_AX, "1").set_text(ID_TRANSFORM_AY, "2").set_text(ID_TRANSFORM_AZ, "3").press(ID_TRANSFORM_OK);
    command(IDM_TRANSFORM);
    EXPECT_EQ(ws.dialogs().size(), dialogs_before + 1);
    const std::vector<dot> a1 = dots_of(demo_models[0]);
    const std::vector<dot> b1 = dots_of(demo_models[2]);
    // The three checks spread the axes over both models: x on the first, y and z on the second.
    EXPECT_FLOAT_EQ(a1[0].x - a0[0].x, 1.0f);
    EXPECT_FLOAT_EQ(b1[0].y - b0[0].y, 2.0f);
    EXPECT_FLOAT_EQ(b1[3].z - b0[3].z, 3.0f);
    // CANCEL: the values of the last OK apply once more.
    ws.script_dialog(DLG_TRANSFORM).set_text(ID_TRANSFORM_AX, "50").escape();
    command(IDM_TRANSFORM);
    // The shift is measured from the first snapshot: 1 from OK plus 1 repeated on CANCEL gives 2.
    // The typed 50 would have given 51.
    EXPECT_FLOAT_EQ(dots_of(demo_models[0])[0].x - a0[0].x, 2.0f);
    EXPECT_EQ(demo_models[0].xf_bits & translate_pending, 0) << "reprojection cleared the bit";
}

TEST_F(command_test, screen_zoom_on_background_or_ascii_model_changes_nothing) {
    build_demo(2);
    command(IDM_SCREEN_ZOOM);
    // Clearing after the command leaves only what the click itself draws to be counted.
    surface().clear();
    const int16_t active_before = demo_models[2].active;
    ws.press(1, 3, 3);
    ws.pump();
    EXPECT_EQ(demo_models[2].active, active_before);
    EXPECT_EQ(surface().count(surface_op_kind::line), 0u) << "nothing is drawn";
    EXPECT_EQ(scene.zoom_rect[0], 0);
    EXPECT_EQ(scene.zoom_rect[1], 0);
}

TEST_F(command_test, screen_zoom_on_a_demo_model_activates_it_and_draws_the_zoomed_frame) {
    build_demo(2);
    command(IDM_SCREEN_ZOOM);
    surface().clear();
    ws.press(1, static_cast<SHORT>(scene.centre_x), static_cast<SHORT>(scene.centre_y));
    ws.pump();
    EXPECT_EQ(demo_models[2].active, 1);
    // The background click leaves both entries at 0, so two different values show that a rectangle
    // was set. These checks come before the release: the press alone draws the frame.
    EXPECT_NE(scene.zoom_rect[0], scene.zoom_rect[1]);
    EXPECT_GT(surface().count(surface_op_kind::line), 0u);
    ws.release(1, static_cast<SHORT>(scene.centre_x), static_cast<SHORT>(scene.centre_y));
    ws.pump();
    EXPECT_EQ(scene.screen_zoom_mode, 1) << "the zoom stays on until stopped";
}

TEST_F(command_test, mini_vr_steering_turns_the_observer_and_esc_rebuilds) {
    build_demo(2);
    command(IDM_MINI_VR);
    const eye_angles before = eye;
    // The first eight moves only centre the pointer; the next eight steer.
    for (int i = 0; i < 8; ++i) ws.move(static_cast<SHORT>(400 + i), 300);
    ws.pump();
    EXPECT_EQ(eye.phi, before.phi);
    // Only x has changed between the two groups of moves, and phi is the angle expected to answer.
    for (int i = 0; i < 8; ++i) ws.move(static_cast<SHORT>(500 + i), 300);
    ws.pump();
    EXPECT_NE(eye.phi, before.phi);
    ws.esc_press();
    ws.pump();
    EXPECT_EQ(shell.mini_vr_mode, 0);
    EXPECT_EQ(shell.walk_mode, 0);
}

// Eight moves make a steer at the place of the last; the hand wanders and comes back
// to the centre, where the pointer was put after the previous steer.
void steer_with_steady_hand(fake_window_system& ws, SHORT cx, SHORT cy) {
    // The offset is (i % 2) * 3, so x alternates between cx + 3 and cx + 6 with y at cy - 3. These
    // seven places must have no effect; only the eighth, at the centre, counts.
    for (int i = 0; i < 7; ++i) ws.move(static_cast<SHORT>(cx + 3 + i % 2 * 3), static_cast<SHORT>(cy - 3));
    ws.move(cx, cy);
    ws.pump();
}

TEST_F(command_test, mini_vr_steers_at_the_window_centre_leave_eye_models_and_picture_unchanged) {
    build_demo(2, 16, 16);  // the sphere, with the world axes drawn over it
    command(IDM_MINI_VR);
    const SHORT cx = static_cast<SHORT>(scene.centre_x), cy = static_cast<SHORT>(scene.centre_y);
    for (int i = 0; i < 8; ++i) ws.move(static_cast<SHORT>(cx + 40 + i), cy);  // centres the pointer
    ws.pump();
    // One steer is made before the reference is taken, so the picture compared later was itself
    // drawn by a steer.
    steer_with_steady_hand(ws, cx, cy);
    ASSERT_NE(ws.client_raster(), nullptr);
    const eye_angles before = eye;
    const std::vector<dot> dots = dots_of(demo_models[2]);
    const std::vector<uint32_t> picture = ws.client_raster()->buffer();
    // Twenty rounds let a tiny error per steer add up, and the comparisons below are exact for the
    // same reason.
    for (int steer = 0; steer < 20; ++steer) steer_with_steady_hand(ws, cx, cy);
    EXPECT_EQ(shell.mini_vr_mode, 1);
    EXPECT_EQ(eye.phi, before.phi);
    EXPECT_EQ(eye.theta, before.theta);
    EXPECT_EQ(largest_shift(dots, dots_of(demo_models[2])), 0.0f);
    EXPECT_TRUE(ws.client_raster()->buffer() == picture) << "twenty steers at the centre changed the picture";
}

TEST_F(command_test, click_tone_sounds_only_with_sound_on) {
    build_demo(2);
    command(IDM_WALK);
    // Drops the beeps logged so far, so the list holds only those of the next click.
    ws.clear_histories();
    ws.press(1, 10, 10);
    ws.pump();
    EXPECT_TRUE(ws.beeps().empty());
    command(IDM_SOUND);
    ws.clear_histories();
    ws.press(1, 10, 10);
    ws.pump();
    ASSERT_FALSE(ws.beeps().empty());
    EXPECT_EQ(ws.beeps()[0], (beep_record{40, 30}));
}

// Escaping the observer dialog still counts as having set it, but nothing may then be projected.
TEST_F(command_test, unconfirmed_observer_draws_only_the_cleared_picture) {
    ws.script_dialog(DLG_EYE_SCREEN).escape();
    command(IDM_EYE_SCREEN);
    EXPECT_EQ(shell.eye_screen_set, 1);
    ws.script_dialog(DLG_REGION).press(ID_REGION_OK);
    ws.script_dialog(DLG_MESH).press(ID_MESH_OK);
    command(demo_model_item(2));
    // Proves that the model exists, so the missing lines below come from the unconfirmed observer
    // and not from an empty scene.
    ASSERT_EQ(demo_models[2].in_use, 1);
    surface().clear();
    command(IDM_SELECT_ALL);
    EXPECT_EQ(surface().count(surface_op_kind::line), 0u) << "no line is drawn";
    EXPECT_EQ(surface().count(surface_op_kind::polygons), 0u);
}

}  // namespace
