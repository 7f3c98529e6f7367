/*
 * Sends menu commands to the shell and checks the flags, check marks, menu texts, dialogs, help
 * messages and model records that result. Tables of cases feed the parameterized tests, while
 * single tests cover commands that affect one another, such as Cut and box clipping. Since
 * command() also pumps the messages, its effects can be read at once; mouse and Esc input needs a
 * pump of its own first. Answers to dialogs are queued before the command that opens them.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "library/model_library.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"

namespace {

// One navigation command with the value expected in each of the six mode flags afterwards.
struct mode_case {
    const char* name;
    USHORT command;
    int16_t select, focus, walk, mini_vr, telescope, screen_zoom;
};

// Mini VR is the one row with two flags set, because it also turns walking on.
const mode_case mode_cases[] = {
    {"select_models", IDM_SELECT_MODELS, 1, 0, 0, 0, 0, 0}, {"shift_focus", IDM_SHIFT_FOCUS, 0, 1, 0, 0, 0, 0},
    {"walk", IDM_WALK, 0, 0, 1, 0, 0, 0},           {"mini_vr", IDM_MINI_VR, 0, 0, 1, 1, 0, 0},
    {"telescope", IDM_TELESCOPE, 0, 0, 0, 0, 1, 0},      {"screen_zoom", IDM_SCREEN_ZOOM, 0, 0, 0, 0, 0, 1},
};

class navigation_command_test : public command_test, public ::testing::WithParamInterface<mode_case> {};

TEST_P(navigation_command_test, switches_on_its_mode_alone) {
    const mode_case& c = GetParam();
    // Start from another mode, so that the reset is seen.
    command(c.command == IDM_TELESCOPE ? IDM_SHIFT_FOCUS : IDM_TELESCOPE);
    // Telescope starts from shift focus and the others from telescope, so the flag set beforehand
    // is expected to be 0 again here.
    command(c.command);
    EXPECT_EQ(shell.select_mode, c.select);
    EXPECT_EQ(shell.focus_mode, c.focus);
    EXPECT_EQ(shell.walk_mode, c.walk);
    EXPECT_EQ(shell.mini_vr_mode, c.mini_vr);
    EXPECT_EQ(shell.telescope_mode, c.telescope);
    // This flag is kept in scene, while the other five are in shell.
    EXPECT_EQ(scene.screen_zoom_mode, c.screen_zoom);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(commands, navigation_command_test, ::testing::ValuesIn(mode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The command sent and the menu item whose mark is read; the rows below use one number for both.
struct check_case {
    const char* name;
    USHORT command;
    USHORT item;
    bool checked_at_start;
};

const check_case check_cases[] = {
    {"world_coordinate", 72, 72, true},
    {"sound", 63, 63, false},
    {"box_clipping", 64, 64, false},
    {"cut", 14, 14, false},
};

class check_mark_test : public command_test, public ::testing::WithParamInterface<check_case> {};

// Expectations are relative to the starting mark, so one body serves items that start checked and
// unchecked. The second command must bring the first state back.
TEST_P(check_mark_test, toggles_and_follows_its_flag) {
    const check_case& c = GetParam();
    EXPECT_EQ(ws.menu_checked(c.item), c.checked_at_start);
    command(c.command);
    EXPECT_EQ(ws.menu_checked(c.item), !c.checked_at_start);
    command(c.command);
    EXPECT_EQ(ws.menu_checked(c.item), c.checked_at_start);
}

INSTANTIATE_TEST_SUITE_P(commands, check_mark_test, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// World axes start on and the other flags off, so a single command turns each the other way.
TEST_F(command_test, check_marks_show_the_flags_they_mirror) {
    command(IDM_WORLD_COORDINATE);
    command(IDM_SOUND);
    command(IDM_CUT);
    EXPECT_EQ(shell.world_axes_on, 0);
    EXPECT_EQ(shell.sound_on, 1);
    EXPECT_EQ(shell.cut_on, 1);
    EXPECT_EQ(scene.box_mode, 1);
    EXPECT_TRUE(ws.menu_checked(IDM_BOX_CLIPPING)) << "Cut switches box clipping on with it";
}

TEST_F(command_test, cut_twice_leaves_flags_and_model_cut_words_as_before) {
    build_demo(0);
    // Makes the model active before Cut, whose effect on the model's own cut word is checked next.
    command(IDM_SELECT_ALL);
    command(IDM_CUT);
    EXPECT_EQ(demo_models[0].cut, 1);
    command(IDM_CUT);
    EXPECT_EQ(shell.cut_on, 0);
    EXPECT_EQ(scene.box_mode, 0);
    EXPECT_EQ(demo_models[0].cut, 0);
}

// Both commands end box clipping, but only Box Clipping resets the box. After Cut the dragged box
// must survive.
TEST_F(command_test, box_clipping_off_restores_default_clip_box_but_cut_off_does_not) {
    command(IDM_CUT);
    const int16_t narrowed[4] = {100, 200, 100, 200};
    ws.press(1, 100, 100);
    ws.move(200, 200);
    ws.release(1, 200, 200);
    // The drag takes effect only when its messages are pumped.
    ws.pump();
    EXPECT_EQ(std::vector<int16_t>(scene.clip_box, scene.clip_box + 4), std::vector<int16_t>(narrowed, narrowed + 4));
    command(IDM_CUT);
    EXPECT_EQ(std::vector<int16_t>(scene.clip_box, scene.clip_box + 4), std::vector<int16_t>(narrowed, narrowed + 4));
    command(IDM_BOX_CLIPPING);  // on
    command(IDM_BOX_CLIPPING);  // off: default box
    // The order is low x, high x, low y, high y. A client of 640 by 480 gives 0, 600, 20, 480.
    const int16_t defaults[4] = {0, static_cast<int16_t>(ws.client_cx() - 40), 20,
                                 static_cast<int16_t>(ws.client_cy())};
    EXPECT_EQ(std::vector<int16_t>(scene.clip_box, scene.clip_box + 4), std::vector<int16_t>(defaults, defaults + 4));
}

TEST_F(command_test, walk_item_text_follows_walking_and_its_stops) {
    // The text before the first walk and the text after a stop are two different strings, compared
    // letter by letter, so keep each as written.
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walk Stopped");
    command(IDM_WALK);
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walking...");
    // Walking is stopped once by button 3 and once by Esc, and both must set the same text.
    ws.press(3, 10, 10);
    ws.release(3, 10, 10);
    ws.pump();
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walk Stoped");
    command(IDM_WALK);
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walking...");
    EXPECT_EQ(shell.walk_mode, 1);
    ws.esc_press();
    ws.pump();
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walk Stoped");
    EXPECT_EQ(shell.walk_mode, 0);
}

TEST_F(command_test, box_clipping_check_mark_follows_its_stop_by_esc_and_button_3) {
    // Each stop is a callable that only produces the input; the loop pumps it, so both ways go
    // through the same checks.
    const std::pair<const char*, std::function<void()>> stops[] = {
        {"Esc", [&] { ws.esc_press(); }},
        {"button 3", [&] {
             ws.press(3, 10, 10);
             ws.release(3, 10, 10);
         }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        command(IDM_BOX_CLIPPING);
        ASSERT_EQ(scene.box_mode, 1);
        ASSERT_TRUE(ws.menu_checked(IDM_BOX_CLIPPING));
        stop();
        ws.pump();
        EXPECT_EQ(scene.box_mode, 0);
        EXPECT_FALSE(ws.menu_checked(IDM_BOX_CLIPPING));
        // Chosen again, the item turns clipping on, as its cleared mark promises.
        command(IDM_BOX_CLIPPING);
        EXPECT_EQ(scene.box_mode, 1);
        EXPECT_TRUE(ws.menu_checked(IDM_BOX_CLIPPING));
        // The command toggles, so clipping has to be off before the next stop is tried.
        command(IDM_BOX_CLIPPING);
    }
}

TEST_F(command_test, exit_closes_the_window_and_ends_the_loop) {
    command(IDM_EXIT);
    EXPECT_TRUE(ws.quit_seen());
}

struct dialog_command_case {
    const char* name;
    USHORT command;
    ULONG dialog;
};

// Objects is answered by the mesh dialog, and About and Product Information share one.
const dialog_command_case dialog_command_cases[] = {
    {"transform", IDM_TRANSFORM_PARAMETERS, DLG_TRANSFORM},
    {"eye_and_screen", IDM_EYE_SCREEN, DLG_EYE_SCREEN},
    {"image", IDM_IMAGE_TRANSF, DLG_IMAGE},
    {"objects", IDM_OBJECTS, DLG_MESH},
    {"about", IDM_ABOUT, DLG_ABOUT},
    {"product_information", IDM_PRODUCT_INFO, DLG_ABOUT},
};

class dialog_command_test : public command_test, public ::testing::WithParamInterface<dialog_command_case> {};

TEST_P(dialog_command_test, opens_its_dialog_owned_by_the_client) {
    const dialog_command_case& c = GetParam();
    // Escape closes the dialog without confirming it, so only its opening is tested.
    ws.script_dialog(c.dialog).escape();
    command(c.command);
    // Exactly one dialog may open, and the checks below index it.
    ASSERT_EQ(ws.dialogs().size(), 1u);
    EXPECT_EQ(ws.dialogs()[0].id, c.dialog);
    EXPECT_TRUE(ws.dialogs()[0].shown);
    EXPECT_EQ(ws.dialogs()[0].owner, client);
    // A dialog is clipped to its parent, so with the desktop as parent it may extend beyond the
    // client window that owns it.
    EXPECT_EQ(ws.dialogs()[0].parent, HWND_DESKTOP);
}

INSTANTIATE_TEST_SUITE_P(commands, dialog_command_test, ::testing::ValuesIn(dialog_command_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, about_replays_the_title_before_its_box) {
    // Pauses recorded earlier are dropped, so index 0 is the first pause of this command.
    ws.clear_histories();
    ws.script_dialog(DLG_ABOUT).press(ID_ABOUT_OK);
    command(IDM_ABOUT);
    const std::vector<ULONG> pauses = ws.sleeps();
    // Further pauses are allowed; only the first two are fixed.
    ASSERT_GE(pauses.size(), 2u);
    EXPECT_EQ(pauses[0], 800u);
    EXPECT_EQ(pauses[1], 4000u);
}

// A help command with the message it must send and that message's two parameters.
struct help_case {
    const char* name;
    USHORT command;
    ULONG msg;
    MPARAM mp1, mp2;
};

// General help passes its own command number and the About dialog's id, while the other two rows
// pass zeros.
const help_case help_cases[] = {
    {"help_index", IDM_HELP_INDEX, HM_HELP_CONTENTS, 0, 0},
    {"general_help", IDM_GENERAL_HELP, HM_HELP_CONTENTS, IDM_GENERAL_HELP, DLG_ABOUT},
    {"using_help", IDM_USING_HELP, HM_DISPLAY_HELP, 0, 0},
};

class help_command_test : public command_test, public ::testing::WithParamInterface<help_case> {};

TEST_P(help_command_test, sends_its_message_to_the_help_instance) {
    const help_case& c = GetParam();
    shell.help_instance = fake_window_system::help_hwnd;
    command(c.command);
    ASSERT_EQ(ws.help_messages().size(), 1u);
    EXPECT_EQ(ws.help_messages()[0].msg, c.msg);
    EXPECT_EQ(ws.help_messages()[0].mp1, c.mp1);
    EXPECT_EQ(ws.help_messages()[0].mp2, c.mp2);
}

TEST_P(help_command_test, does_nothing_without_a_help_instance) {
    // With no handle to send to, the same commands must leave the list of help messages empty.
    shell.help_instance = NULLHANDLE;
    command(GetParam().command);
    EXPECT_TRUE(ws.help_messages().empty());
}

INSTANTIATE_TEST_SUITE_P(commands, help_command_test, ::testing::ValuesIn(help_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, display_all_on_empty_scene_reports_and_still_draws_world_axes) {
    // The eye and screen are confirmed beforehand through their own command, and the drawing from
    // that step is then cleared, so the lines found below come from Display All.
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    command(IDM_EYE_SCREEN);
    surface().clear();
    command(IDM_DISPLAY_ALL);
    ASSERT_EQ(boxes_with_text("No model is initialized."), 1u);
    EXPECT_EQ(ws.message_boxes()[0].style, MB_OKCANCEL | MB_QUERY);
    EXPECT_EQ(ws.message_boxes()[0].title, "");
    bool yellow_line = false;
    // One yellow line among all those drawn is enough.
    for (const surface_op& op : surface().ops_of(surface_op_kind::line)) yellow_line |= op.state.colour == CLR_YELLOW;
    EXPECT_TRUE(yellow_line) << "the world axes are drawn after the message";
}

TEST_F(command_test, selective_views_and_transform_report_no_active_model) {
    // A built model is in use but not active, which is the state these commands must report.
    build_demo(2);
    for (USHORT id : {IDM_WIRE_FRAME, IDM_COVER_SURFACE, IDM_VISUAL_BOUND, IDM_TRANSFORM}) {
        // Boxes pile up over the loop, so each command is judged by an increase of one.
        const size_t before = boxes_with_text("No active model is chosen.");
        command(id);
        EXPECT_EQ(boxes_with_text("No active model is chosen."), before + 1) << "command " << id;
    }
    // The three dialogs are region, mesh and eye and screen, all opened by build_demo; a fourth
    // would come from Transform.
    EXPECT_TRUE(ws.dialogs().size() == 3u) << "Transform with no active model shows no dialog";
}

TEST_F(command_test, destroy_active_releases_only_active_models_and_clear_all_the_rest) {
    build_demo(0);
    build_demo(2);
    // Slot 0 stays in use but inactive, so it must outlast Destroy Active and go only with Clear
    // All.
    demo_models[2].active = 1;
    command(IDM_DESTROY_ACTIVE);
    EXPECT_EQ(demo_models[2].in_use, 0);
    // Releasing a model empties its point lists as well as clearing in_use.
    EXPECT_TRUE(first_body(demo_models[2]).dots.empty());
    EXPECT_EQ(demo_models[0].in_use, 1);
    command(IDM_CLEAR_ALL);
    EXPECT_EQ(demo_models[0].in_use, 0);
    EXPECT_TRUE(first_proj(demo_models[0]).pdots.empty());
}

TEST_F(command_test, option_toggles_act_on_active_models_only) {
    build_demo(0);
    build_demo(2);
    demo_models[2].active = 1;
    const USHORT options[] = {IDM_HIDE_HIDDEN_LINES, IDM_COVERING_SURFACES, IDM_BODY_COORDINATE,
                              IDM_BOUNDING_WIRE_BOX, IDM_SOLID_COORDINATE, IDM_NUMERICAL_COORD};
    for (USHORT id : options) command(id);
    const model& on = demo_models[2];
    const model& off = demo_models[0];
    // Six options are toggled, but only these five start at 0, so the sum is 5 when all of them
    // are on. Body axes start at 1 and are checked separately.
    EXPECT_EQ(on.hide_lines + on.cover_surf + on.wire_box + on.solid_coord + on.num_labels, 5);
    EXPECT_EQ(on.body_axes, 0) << "body axes start on and were toggled off";
    EXPECT_EQ(off.hide_lines + off.cover_surf + off.wire_box + off.solid_coord + off.num_labels, 0);
    EXPECT_EQ(off.body_axes, 1);
    // One active model is enough to keep the commands from reporting that none is chosen.
    EXPECT_TRUE(ws.message_boxes().empty());
}

}  // namespace
