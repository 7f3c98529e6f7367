// Turning, moving and zooming the scene by hand: drag, wheel and keys with no mode on;
// walk modes that keep every click, stop at once, and repeat while a button is held.
//
// Sections: helpers; walk and telescope clicks; drag; wheel and keys.
#include <cmath>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "library/navigation.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/direct_manipulation.h"
#include "shell/shell_flags.h"
#include "view/observer.h"

namespace {

// ---- Helpers -------------------------------------------------------------

constexpr USHORT IDM_WALK_ITEM = 85;
// These numbers are sent as menu commands, so they must equal the ids the program's own menu uses.
constexpr USHORT IDM_TELESCOPE_ITEM = 62;
constexpr USHORT IDM_EYE_SCREEN = 122;

class manipulation_test : public command_test {
protected:
    // Model3 built with the default observer, its first dot remembered.
    void SetUp() override {
        // The order matters: the program must be running before a model can be built, and the dot
        // can be remembered only once the model exists.
        command_test::SetUp();
        build_demo(2);
        start = first_dot();
    }
    // Returns a copy, so the remembered start does not follow the model when it moves. Dots are
    // numbered from 1 here.
    dot first_dot() const { return first_body(demo_models[2]).dots[1]; }
    // Walk steps taken since SetUp: the first dot's shift along the eye direction,
    // in steps of 5 % of r + screen_dist.
    double steps_walked() const {
        const dot now = first_dot();
        const vec3 n = eye_direction(eye);
        // Projects the shift on the eye direction, which gives the distance walked: positive
        // forwards, negative backwards. With r = 5 and a screen distance of 150 one step is 0.05 x
        // 155 = 7.75. The direction is read now and not at the start, so the count holds only
        // while the eye has not turned.
        const double along = (now.x - start.x) * n.x + (now.y - start.y) * n.y + (now.z - start.z) * n.z;
        return along / (0.05 * (eye.r + view_state.screen_dist));
    }
    // Just queues the press and the release. The caller pumps, which lets a test line up several
    // clicks before any is handled.
    void click(int button, SHORT x = 320, SHORT y = 240) {
        ws.press(button, x, y);
        ws.release(button, x, y);
    }
    // Copies the whole raster, so a later drawing does not change a picture kept for comparison.
    std::vector<uint32_t> pixels() { return {raster().pixels(), raster().pixels() + raster().width() * raster().height()}; }
    dot start{};
};

// Step counts are sums of a few float steps of 7.75 units: far inside a hundredth.
constexpr double step_tolerance = 0.01;

// ---- Walk and telescope clicks -------------------------------------------

TEST_F(manipulation_test, walk_counts_each_click_of_a_double_click) {
    command(IDM_WALK_ITEM);
    // Presentation Manager sends the second press of a double click as a message of its own kind,
    // so code that knew only plain presses would walk one step instead of two.
    ws.double_click(1, 320, 240);
    ws.pump();
    EXPECT_NEAR(steps_walked(), 2.0, step_tolerance);
    ws.double_click(2, 320, 240);
    ws.pump();
    EXPECT_NEAR(steps_walked(), 0.0, step_tolerance) << "two steps back undo them";
    EXPECT_EQ(scene.button1_down, 0);
    // A capture left behind would keep sending pointer input to this window after the button is
    // up.
    EXPECT_EQ(ws.captured(), NULLHANDLE);
}

TEST_F(manipulation_test, telescope_counts_each_click_of_a_double_click) {
    const float before = view_angle;
    command(IDM_TELESCOPE_ITEM);
    ws.double_click(1, 320, 240);
    ws.pump();
    // The factor applies to the angle already narrowed: two clicks leave 0.95 x 0.95 = 0.9025 of
    // it, not 0.90.
    EXPECT_FLOAT_EQ(view_angle, before * 0.95f * 0.95f);
}

TEST_F(manipulation_test, eight_quick_clicks_make_eight_steps) {
    command(IDM_WALK_ITEM);
    // No pump between the clicks, so all eight wait in the queue together.
    for (int k = 0; k < 8; ++k) click(1);
    ws.pump();
    EXPECT_NEAR(steps_walked(), 8.0, step_tolerance);
}

struct stop_case {
    const char* name;
    bool by_escape;
};

class queued_stop_test : public manipulation_test, public ::testing::WithParamInterface<stop_case> {};

TEST_P(queued_stop_test, a_stop_behind_queued_clicks_drops_their_steps) {
    command(IDM_WALK_ITEM);
    // This click is handled before the others are queued, so it is the one step that must remain.
    click(1);
    ws.pump();
    for (int k = 0; k < 7; ++k) click(1);
    // The stop is put in last, behind seven waiting clicks, and still has to win over them.
    if (GetParam().by_escape)
        ws.esc_press();
    else
        click(3);
    ws.pump();
    EXPECT_NEAR(steps_walked(), 1.0, step_tolerance) << "no queued click walks after the stop";
    EXPECT_EQ(shell.walk_mode, 0);
    // Dropping the steps must not drop the button messages themselves, or the button would seem to
    // be held for good.
    EXPECT_EQ(scene.button1_down, 0) << "the releases still arrive";
    EXPECT_EQ(ws.captured(), NULLHANDLE);
}

INSTANTIATE_TEST_SUITE_P(stops, queued_stop_test,
                         ::testing::Values(stop_case{"escape", true}, stop_case{"button3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(manipulation_test, a_held_walk_button_repeats_until_released) {
    command(IDM_WALK_ITEM);
    ws.press(1, 320, 240);
    ws.pump();
    // Must hold before the next line, because at() throws when the timer is not there.
    ASSERT_EQ(ws.timers().count(walk_repeat_timer), 1u);
    // The repeat period in milliseconds.
    EXPECT_EQ(ws.timers().at(walk_repeat_timer), 120u);
    for (int k = 0; k < 3; ++k) {
        // The test fires the timer by hand and so does not depend on real time. The press makes
        // one step and the three repeats one each, 4 in all.
        ASSERT_TRUE(ws.fire_timer(walk_repeat_timer));
        ws.pump();
    }
    EXPECT_NEAR(steps_walked(), 4.0, step_tolerance);
    ws.release(1, 320, 240);
    ws.pump();
    EXPECT_FALSE(ws.fire_timer(walk_repeat_timer)) << "releasing stops the repeat";

    ws.press(2, 320, 240);
    ws.pump();
    // Not pumped yet, so the repeat still waits in the queue when Esc comes.
    ASSERT_TRUE(ws.fire_timer(walk_repeat_timer));
    ws.esc_press();
    ws.pump();
    // From 4 steps forward the press of button 2 goes back one, to 3. A repeat that got through
    // would give 2.
    EXPECT_NEAR(steps_walked(), 3.0, step_tolerance) << "Esc drops the repeat already queued";
    EXPECT_TRUE(ws.timers().empty());
    // Ends the press, so that the test does not finish with the button down.
    ws.release(2, 320, 240);
    ws.pump();
}

// ---- Drag ----------------------------------------------------------------

void drag(fake_window_system& ws, POINTL from, POINTL to, USHORT flags = 0, int moves = 4) {
    ws.press_with(1, static_cast<SHORT>(from.x), static_cast<SHORT>(from.y), flags);
    // Multiplying before dividing keeps the integer steps even and puts the last one exactly on
    // the target: 200 to 300 in four moves gives 225, 250, 275, 300.
    for (int k = 1; k <= moves; ++k)
        ws.move_with(static_cast<SHORT>(from.x + (to.x - from.x) * k / moves),
                     static_cast<SHORT>(from.y + (to.y - from.y) * k / moves), flags);
    ws.release(1, static_cast<SHORT>(to.x), static_cast<SHORT>(to.y));
    ws.pump();
}

TEST_F(manipulation_test, a_drag_of_100_pixels_right_ends_as_the_dialog_with_phi_50_degrees_less) {
    // Half a degree per pixel: 100 pixels to the right take 50 from the default phi of 30 and give
    // -20.
    drag(ws, {200, 200}, {300, 200});
    EXPECT_EQ(eye.phi, degrees_to_radians(default_phi_degrees - 50));
    EXPECT_EQ(eye.theta, degrees_to_radians(default_theta_degrees));
    const std::vector<uint32_t> dragged = pixels();

    ws.script_dialog(DLG_EYE_SCREEN).set_text(ID_EYE_PHI, "-20").press(ID_EYE_OK);
    command(IDM_EYE_SCREEN);
    // The finished drag must match a picture drawn from the dialog pixel for pixel, so nothing
    // drawn during the drag may remain.
    EXPECT_EQ(pixels(), dragged);
}

TEST_F(manipulation_test, dragging_up_raises_theta_and_stops_short_of_the_pole) {
    // Window coordinates grow upwards, so 100 to 140 is a drag up; 40 pixels are 20 degrees.
    drag(ws, {300, 100}, {300, 140});
    EXPECT_FLOAT_EQ(eye_theta_degrees(), default_theta_degrees + 20);
    // 460 pixels would be 230 degrees, so theta stops at its upper limit. The drag down after it
    // ends at the lower one.
    drag(ws, {300, 10}, {300, 470});
    EXPECT_FLOAT_EQ(eye_theta_degrees(), max_theta_degrees);
    drag(ws, {300, 470}, {300, 0}, 0, 8);
    EXPECT_FLOAT_EQ(eye_theta_degrees(), min_theta_degrees);
}

TEST_F(manipulation_test, a_click_without_motion_keeps_the_eye_and_draws_nothing) {
    const eye_angles before = eye;
    forget_start();
    ws.press(1, 200, 200);
    // One pixel each way is not enough to start a drag.
    ws.move(201, 201);  // inside the threshold: still a click
    ws.release(1, 201, 201);
    ws.pump();
    EXPECT_EQ(eye.phi, before.phi);
    EXPECT_EQ(eye.theta, before.theta);
    EXPECT_EQ(surface().drawing_count(), 0u);
    EXPECT_EQ(shell.dragging, 0);
}

TEST_F(manipulation_test, the_hand_shows_while_dragging_and_the_arrow_after) {
    forget_start();
    ws.press(1, 200, 200);
    ws.move(240, 200);
    // Pumped while the button is still down, since the hand is shown only during the drag.
    ws.pump();
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_HAND));
    ws.release(1, 240, 200);
    ws.pump();
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_ARROW));
}

TEST_F(manipulation_test, shift_drag_moves_the_active_models_across_the_screen) {
    // A demo model is built inactive, and a Shift drag moves active models only.
    command(IDM_SELECT_ALL);
    const dot before = first_dot();
    drag(ws, {200, 200}, {260, 230}, KC_SHIFT);
    const dot after = first_dot();
    const vec3 by{after.x - before.x, after.y - before.y, after.z - before.z};
    const vec3 n = eye_direction(eye);
    const double length = std::sqrt(by.x * by.x + by.y * by.y + by.z * by.z);
    // Proves that the model moved at all; without it a shift of zero would pass the check below.
    EXPECT_GT(length, 1.0);
    // In the screen plane: no part along the eye direction, within float rounding of the
    // world points (about 150 units from the eye, so a few thousandths).
    EXPECT_NEAR(by.x * n.x + by.y * n.y + by.z * n.z, 0.0, 0.01);
    EXPECT_EQ(eye.phi, degrees_to_radians(default_phi_degrees)) << "the eye stays";
}

TEST_F(manipulation_test, shift_drag_leaves_models_that_are_not_active) {
    const dot before = first_dot();
    // Nothing was selected, so the same drag must leave the coordinates exactly equal.
    drag(ws, {200, 200}, {260, 230}, KC_SHIFT);
    EXPECT_EQ(first_dot().x, before.x);
    EXPECT_EQ(first_dot().z, before.z);
}

TEST_F(manipulation_test, ctrl_drag_up_narrows_the_view_as_the_telescope_does) {
    const float before = view_angle;
    // Ten pixels make one telescope step, so 20 pixels apply the factor 0.95 twice.
    drag(ws, {200, 200}, {200, 220}, KC_CTRL);
    EXPECT_NEAR(view_angle, before * 0.95f * 0.95f, 1e-6f);
    drag(ws, {200, 220}, {200, 200}, KC_CTRL);
    // The way back has to undo the narrowing exactly, as dividing by 0.95 does. Multiplying by
    // 1.05 twice would end near 0.995 of the start, far outside this tolerance.
    EXPECT_NEAR(view_angle, before, 1e-6f);
}

TEST_F(manipulation_test, no_drag_turns_an_observer_that_was_never_set) {
    // A fresh observer is all zeros: nothing to turn, and the press stays a click.
    clear_all_models();
    // Together with the zeroed eye this restores the state before any observer was confirmed,
    // which the set-up had already left.
    shell.eye_screen_set = 0;
    eye = eye_angles{};
    drag(ws, {200, 200}, {300, 200});
    EXPECT_EQ(eye.phi, 0.0f);
}

// ---- Wheel and keys ------------------------------------------------------

TEST_F(manipulation_test, wheel_notches_walk_as_clicks_do_and_ctrl_wheel_is_the_telescope) {
    // A positive count of notches walks forwards and a negative one backwards, one step per notch.
    ws.wheel(320, 240, 3);
    ws.pump();
    EXPECT_NEAR(steps_walked(), 3.0, step_tolerance);
    ws.wheel(320, 240, -1);
    ws.pump();
    EXPECT_NEAR(steps_walked(), 2.0, step_tolerance);
    const float before = view_angle;
    ws.wheel(320, 240, 1, KC_CTRL);
    ws.pump();
    EXPECT_FLOAT_EQ(view_angle, before * 0.95f);
    EXPECT_NEAR(steps_walked(), 2.0, step_tolerance) << "the telescope does not walk";
}

struct turn_key_case {
    const char* name;
    USHORT vkey;
    // In degrees, added to the default observer; each row changes one of the two.
    float phi_change, theta_change;
};

class turn_key_test : public manipulation_test, public ::testing::WithParamInterface<turn_key_case> {};

TEST_P(turn_key_test, arrow_keys_turn_the_eye_by_five_degrees) {
    ws.key(GetParam().vkey);
    ws.pump();
    // The signs agree with the drag: to the right lowers phi, up raises theta.
    EXPECT_FLOAT_EQ(eye_phi_degrees(), default_phi_degrees + GetParam().phi_change);
    EXPECT_FLOAT_EQ(eye_theta_degrees(), default_theta_degrees + GetParam().theta_change);
}

INSTANTIATE_TEST_SUITE_P(arrows, turn_key_test,
                         ::testing::Values(turn_key_case{"left", VK_LEFT, +5, 0}, turn_key_case{"right", VK_RIGHT, -5, 0},
                                           turn_key_case{"up", VK_UP, 0, +5}, turn_key_case{"down", VK_DOWN, 0, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(manipulation_test, page_keys_walk_and_plus_minus_are_the_telescope) {
    ws.key(VK_PAGEUP);
    ws.key(VK_PAGEUP);
    ws.key(VK_PAGEDOWN);
    ws.pump();
    // Two steps forward and one back leave one.
    EXPECT_NEAR(steps_walked(), 1.0, step_tolerance);
    const float before = view_angle;
    ws.key(0, '+');
    ws.pump();
    EXPECT_FLOAT_EQ(view_angle, before * 0.95f);
    ws.key(0, '-');
    ws.pump();
    // Unlike a drag back, the minus key multiplies by 1.05, so plus and minus end at 0.9975 of the
    // start and not at the start itself.
    EXPECT_FLOAT_EQ(view_angle, before * 0.95f * 1.05f);
}

TEST_F(manipulation_test, home_restores_the_default_observer_and_redraws) {
    // Changes both the eye and the view angle, so that Home has something to restore in each.
    ws.key(VK_LEFT);
    ws.key(0, '+');
    ws.pump();
    const std::vector<uint32_t> turned = pixels();
    // Called after the pump, so the drawing counted below is that of Home alone.
    forget_start();
    ws.key(VK_HOME);
    ws.pump();
    EXPECT_EQ(eye.phi, degrees_to_radians(default_phi_degrees));
    EXPECT_EQ(view_angle, degrees_to_radians(default_view_angle_degrees));
    EXPECT_GT(surface().drawing_count(), 0u);
    EXPECT_NE(pixels(), turned);
}

TEST_F(manipulation_test, key_releases_and_other_keys_do_nothing) {
    forget_start();
    // A release of the left arrow, built by hand: the flags are in the low half, the repeat count
    // 1 starts at bit 16, and the key code is in the high half of the second parameter. Taken for
    // a press, it would raise phi by 5.
    ws.post(WM_CHAR, MPFROMLONG(KC_VIRTUALKEY | KC_KEYUP | 1u << 16), MPFROM2SHORT(0, VK_LEFT));
    ws.key(0, 'x');
    ws.key(VK_END);
    ws.pump();
    EXPECT_EQ(eye.phi, degrees_to_radians(default_phi_degrees));
    EXPECT_EQ(surface().drawing_count(), 0u);
}

}  // namespace
