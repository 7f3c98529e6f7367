/*
 * Checks the Eye & Screen, mesh and transform dialogs: what OK stores, what it refuses, and what
 * the other ways of closing leave behind. A test scripts the whole input first, runs the command
 * that opens the dialog, and then reads the program's global state, such as eye, view_angle,
 * transform_req and the first demo model. Two tables drive one test body each, one for refused
 * entries and one for ways of closing. Many floats are compared exactly, so an expected value has
 * to be computed the way the program does it, in double and then narrowed to float.
 */
#include <cmath>
#include <functional>
#include <string>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"
#include "view/observer.h"

namespace {

// Values typed into a dialog that OK must refuse: the dialog stays open, a message
// names the field, and nothing is stored.
struct refusal_case {
    const char* name;
    USHORT command;
    ULONG dialog;
    USHORT field;
    const char* typed;
    USHORT ok;
    // Looked for anywhere in the message, so a field name alone is enough where the wording does
    // not matter.
    const char* message_part;
};

// Entries longer than the 31 characters the program reads.
const std::string thirty_two_characters = "30." + std::string(29, '0');
// Made of valid digits, so its length is what must be refused and not its form. The other long
// entry works the same way: "30." and 29 zeros are 32 characters, one too many, though the value
// would be a good angle.
const std::string ten_thousand_digits(10000, '1');

// The rows keep pointers from c_str(), so the two long strings must be defined above the table and
// stay unchanged as long as it is used.
const refusal_case refusal_cases[] = {
    {"angle_of_32_characters", IDM_EYE_SCREEN, DLG_EYE_SCREEN, ID_EYE_ANGLE, thirty_two_characters.c_str(), ID_EYE_OK,
     "\"Angle\" is longer than 31 characters"},
    {"translation_of_10000_digits", IDM_TRANSFORM_PARAMETERS, DLG_TRANSFORM, ID_TRANSFORM_AX,
     ten_thousand_digits.c_str(), ID_TRANSFORM_OK, "\"ax\" is longer than 31 characters"},
    {"angle_not_a_number", IDM_EYE_SCREEN, DLG_EYE_SCREEN, ID_EYE_ANGLE, "abc", ID_EYE_OK, "Angle"},
    {"angle_zero", IDM_EYE_SCREEN, DLG_EYE_SCREEN, ID_EYE_ANGLE, "0", ID_EYE_OK, "between 0 and 90"},
    {"angle_right", IDM_EYE_SCREEN, DLG_EYE_SCREEN, ID_EYE_ANGLE, "90", ID_EYE_OK, "between 0 and 90"},
    {"dist_with_trailing_garbage", IDM_EYE_SCREEN, DLG_EYE_SCREEN, ID_EYE_DIST, "150x", ID_EYE_OK, "dist"},
    {"nu_not_a_number", IDM_OBJECTS, DLG_MESH, ID_MESH_NU, "a1", ID_MESH_OK, "nu"},
    {"nu_below_two", IDM_OBJECTS, DLG_MESH, ID_MESH_NU, "1", ID_MESH_OK, "nu"},
    {"nv_negative", IDM_OBJECTS, DLG_MESH, ID_MESH_NV, "-5", ID_MESH_OK, "nv"},
    {"translation_not_a_number", IDM_TRANSFORM_PARAMETERS, DLG_TRANSFORM, ID_TRANSFORM_AY, "1,5", ID_TRANSFORM_OK, "ay"},
    {"scale_infinite", IDM_TRANSFORM_PARAMETERS, DLG_TRANSFORM, ID_TRANSFORM_SX, "inf", ID_TRANSFORM_OK, "sx"},
};

class dialog_refusal_test : public command_test, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(dialog_refusal_test, keeps_the_dialog_open_and_names_the_field) {
    const refusal_case& c = GetParam();
    const eye_angles eye_before = eye;
    const transform_request request_before = transform_req;
    const int32_t nu_before = first_body(demo_models[0]).nu;
    // After the refusal the user cancels.
    ws.script_dialog(c.dialog).set_text(c.field, c.typed).press(c.ok).press(c.ok).escape();
    command(c.command);
    // The script presses OK twice. A second message can appear only if the dialog was still open
    // after the first refusal.
    ASSERT_EQ(ws.message_boxes().size(), 2u) << "each OK is refused";
    EXPECT_NE(ws.message_boxes()[0].text.find(c.message_part), std::string::npos) << ws.message_boxes()[0].text;
    // The message belongs to the dialog and not to the main window.
    EXPECT_EQ(ws.message_boxes()[0].owner, ws.dialogs()[0].hwnd);
    // The entry fields cut long input themselves: the mesh fields at 3 characters, the others at
    // 32. That is one more than the program reads, so an entry that is too long can still be told
    // from one that just fits. Of the 10000 digits, 32 remain in the field.
    const size_t field_limit = c.dialog == DLG_MESH ? 3 : 32;
    EXPECT_EQ(ws.dialogs()[0].texts_at_close.at(c.field), std::string(c.typed).substr(0, field_limit))
        << "the typed value stays for correction";
    EXPECT_EQ(shell.dialog_cancelled, 1);
    EXPECT_EQ(eye.phi, eye_before.phi);
    // No observer has been confirmed in this test, so the angle still has its starting value of
    // zero.
    EXPECT_EQ(view_angle, 0.0f);
    EXPECT_EQ(transform_req.ax, request_before.ax);
    EXPECT_EQ(transform_req.sx, request_before.sx);
    EXPECT_EQ(first_body(demo_models[0]).nu, nu_before);
}

INSTANTIATE_TEST_SUITE_P(dialogs, dialog_refusal_test, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, eye_screen_ok_with_initial_texts_gives_the_defaults) {
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    command(IDM_EYE_SCREEN);
    EXPECT_EQ(eye.r, 5.0f);
    // 20 degrees in radians; phi and theta below are 30 and 70 degrees.
    EXPECT_EQ(view_angle, 0.34906584f);
    EXPECT_EQ(eye.phi, 0.5235988f);
    EXPECT_EQ(eye.theta, 1.2217305f);
    EXPECT_EQ(view_state.screen_dist, 150.0f);
    // 5 tan(20 degrees), computed in double from the stored float angle.
    EXPECT_EQ(view_half_width, static_cast<float>(5.0 * std::tan(static_cast<double>(0.34906584f))));
}

TEST_F(command_test, eye_screen_default_ignores_typed_values) {
    // 45 would be a valid angle, so a result of 20 degrees shows that the typed text was passed
    // over and not refused.
    ws.script_dialog(DLG_EYE_SCREEN).set_text(ID_EYE_ANGLE, "45").set_text(ID_EYE_DIST, "9").press(ID_EYE_DEFAULT);
    command(IDM_EYE_SCREEN);
    EXPECT_EQ(view_angle, 0.34906584f);
    EXPECT_EQ(view_state.screen_dist, 150.0f);
    // The DEFAULT button counts as a confirmation, not as a cancel.
    EXPECT_EQ(shell.dialog_cancelled, 0);
}

TEST_F(command_test, eye_screen_first_time_marks_the_observer_then_rebuilds_later) {
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    surface().clear();
    command(IDM_EYE_SCREEN);
    EXPECT_EQ(shell.eye_screen_set, 1);
    EXPECT_EQ(surface().drawing_count(), 0u) << "the first confirmation draws nothing";
    // The surface needs no second clearing: the check above has just shown that nothing was drawn,
    // so what is counted below comes from this second command.
    ws.script_dialog(DLG_EYE_SCREEN).set_text(ID_EYE_PHI, "60").press(ID_EYE_OK);
    command(IDM_EYE_SCREEN);
    EXPECT_GT(surface().drawing_count(), 0u) << "a later one rebuilds the scene";
    // 60 degrees in radians with the program's pi, computed in double, stored as float.
    EXPECT_EQ(eye.phi, static_cast<float>(60.0 * 3.141592654 / 180.0));
}

TEST_F(command_test, transform_radio_buttons_act_at_once_and_cancel_undoes_nothing) {
    // Rotation is switched on and then off again, so its clear bit below shows that the off button
    // really removes it. Escape ends the dialog, yet the bits for translation and scale stay.
    ws.script_dialog(DLG_TRANSFORM).click(ID_TRANSLATE_ON).click(ID_ROTATE_ON).click(ID_ROTATE_OFF).click(ID_SCALE_ON).escape();
    command(IDM_TRANSFORM_PARAMETERS);
    EXPECT_NE(transform_req.xf_bits & translate_pending, 0);
    EXPECT_EQ(transform_req.xf_bits & rotate_pending, 0);
    EXPECT_NE(transform_req.xf_bits & scale_pending, 0);
    EXPECT_EQ(shell.dialog_cancelled, 1);
}

TEST_F(command_test, transform_ok_converts_degrees_and_percent) {
    ws.script_dialog(DLG_TRANSFORM)
        .set_text(ID_TRANSFORM_AX, "1").set_text(ID_TRANSFORM_AY, "2").set_text(ID_TRANSFORM_AZ, "3")
        .set_text(ID_TRANSFORM_PHI, "90").set_text(ID_TRANSFORM_THETA, "45").set_text(ID_TRANSFORM_GAMMA, "-180")
        .set_text(ID_TRANSFORM_SX, "100").set_text(ID_TRANSFORM_SY, "50").set_text(ID_TRANSFORM_SZ, "250")
        .click(ID_ROTATE_OFF)
        .press(ID_TRANSFORM_OK);
    command(IDM_TRANSFORM_PARAMETERS);
    EXPECT_EQ(transform_req.ax, 1.0f);
    // Translations are stored as typed, while angles are turned into radians and scales are
    // divided by 100, so 250 becomes 2.5.
    EXPECT_EQ(transform_req.az, 3.0f);
    EXPECT_EQ(transform_req.phi, static_cast<float>(90.0 * 3.141592654 / 180.0));
    // The sign is kept: -180 is not folded into +180.
    EXPECT_EQ(transform_req.gamma, static_cast<float>(-180.0 * 3.141592654 / 180.0));
    EXPECT_EQ(transform_req.sx, 1.0f) << "100 % leaves the size";
    EXPECT_EQ(transform_req.sy, 0.5f);
    EXPECT_EQ(transform_req.sz, 2.5f);
    EXPECT_EQ(transform_req.xf_bits & rotate_pending, 0) << "angles are kept though rotation is off";
}

TEST_F(command_test, blank_transform_fields_mean_no_change) {
    // Just ax is typed. The blank fields take the value that changes nothing, which is 0 for
    // shifts and angles but 1 for a scale, because a factor of 0 would flatten the model.
    ws.script_dialog(DLG_TRANSFORM).set_text(ID_TRANSFORM_AX, "4").press(ID_TRANSFORM_OK);
    command(IDM_TRANSFORM_PARAMETERS);
    EXPECT_EQ(transform_req.ax, 4.0f);
    EXPECT_EQ(transform_req.ay, 0.0f);
    EXPECT_EQ(transform_req.theta, 0.0f);
    EXPECT_EQ(transform_req.sy, 1.0f);
}

// How the keyboard closes the Eye & Screen dialog after "30" was typed for the angle.
struct closing_case {
    const char* name;
    // Adds the closing keystrokes to a script that already holds the typed angle. It takes a
    // reference, since a copy would leave the queued script without an ending.
    std::function<void(dialog_script&)> close;
    bool cancelled;
};

const closing_case closing_cases[] = {
    {"enter_in_the_field_presses_ok", [](dialog_script& s) { s.enter(); }, false},
    {"enter_on_the_focused_ok_button", [](dialog_script& s) { s.focus(ID_EYE_OK).enter(); }, false},
    {"space_on_the_focused_ok_button", [](dialog_script& s) { s.focus(ID_EYE_OK).space(); }, false},
    {"enter_on_the_focused_cancel_button", [](dialog_script& s) { s.focus(ID_EYE_CANCEL).enter(); }, true},
    {"escape", [](dialog_script& s) { s.escape(); }, true},
    {"close_box", [](dialog_script& s) { s.close_box(); }, true},
};

class dialog_closing_test : public command_test, public ::testing::WithParamInterface<closing_case> {};

TEST_P(dialog_closing_test, keeps_the_typed_values_only_when_confirmed) {
    const closing_case& c = GetParam();
    // set_text hands back the script itself, so the closing steps join the same script, and they
    // must do so before the command runs it.
    c.close(ws.script_dialog(DLG_EYE_SCREEN).set_text(ID_EYE_ANGLE, "30"));
    command(IDM_EYE_SCREEN);
    EXPECT_EQ(shell.dialog_cancelled, c.cancelled ? 1 : 0);
    // A cancelled dialog leaves the angle at zero, where it stood before.
    EXPECT_EQ(view_angle, c.cancelled ? 0.0f : degrees_to_radians(30.0f));
    EXPECT_TRUE(ws.take_script_faults().empty());
}

INSTANTIATE_TEST_SUITE_P(dialogs, dialog_closing_test, ::testing::ValuesIn(closing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, an_entry_of_31_characters_is_read_whole) {
    // Three characters, 27 zeros and a final 1 make 31, the longest entry accepted. The last digit
    // adds 1e-28, far too little to change a float, so the result equals a plain 30.
    ws.script_dialog(DLG_EYE_SCREEN).set_text(ID_EYE_ANGLE, "30." + std::string(27, '0') + "1").press(ID_EYE_OK);
    command(IDM_EYE_SCREEN);
    EXPECT_TRUE(ws.message_boxes().empty());
    EXPECT_EQ(shell.dialog_cancelled, 0);
    EXPECT_EQ(view_angle, degrees_to_radians(30.0f));
}

TEST_F(command_test, mesh_field_takes_at_most_three_characters) {
    // The field keeps "123" of "12345", while "999" fits and is the largest number three
    // characters can hold.
    ws.script_dialog(DLG_MESH).set_text(ID_MESH_NU, "12345").set_text(ID_MESH_NV, "999").press(ID_MESH_OK);
    command(IDM_OBJECTS);
    EXPECT_EQ(first_body(demo_models[0]).nu, 123);
    EXPECT_EQ(first_body(demo_models[0]).nv, 999);
    EXPECT_EQ(first_proj(demo_models[0]).colour, CLR_GREEN);
}

TEST_F(command_test, mesh_dialog_on_a_built_model_keeps_the_grid_its_arrays_hold) {
    // Fixes the arrays at a 3 x 3 grid. Storing 50 x 60 afterwards would make later drawing run
    // past their end.
    build_demo(0, 3, 3);
    ws.script_dialog(DLG_MESH).set_text(ID_MESH_NU, "50").set_text(ID_MESH_NV, "60").press(ID_MESH_OK);
    command(IDM_OBJECTS);
    EXPECT_EQ(first_body(demo_models[0]).nu, 3);
    EXPECT_EQ(first_body(demo_models[0]).nv, 3);
    // The model was built inactive, so it is selected before the display option and the redraw.
    command(IDM_SELECT_ALL);
    command(IDM_COVERING_SURFACES);
    command(IDM_REDRAW);  // drawing the model reads only what its arrays hold
    // 16 is 4 x 4, one more than the grid number in each direction.
    EXPECT_EQ(first_proj(demo_models[0]).n_dots, 16);
}

}  // namespace
