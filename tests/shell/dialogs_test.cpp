#include <cmath>
#include <string>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"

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
    const char* message_part;
};

const refusal_case refusal_cases[] = {
    {"angle_not_a_number", 122, 2000, 2002, "abc", 2011, "Angle"},
    {"angle_zero", 122, 2000, 2002, "0", 2011, "between 0 and 90"},
    {"angle_right", 122, 2000, 2002, "90", 2011, "between 0 and 90"},
    {"dist_with_trailing_garbage", 122, 2000, 2010, "150x", 2011, "dist"},
    {"nu_not_a_number", 124, 4000, 4001, "a1", 4018, "nu"},
    {"nu_below_two", 124, 4000, 4001, "1", 4018, "nu"},
    {"nv_negative", 124, 4000, 4002, "-5", 4018, "nv"},
    {"translation_not_a_number", 121, 1000, 1103, "1,5", 1127, "ay"},
    {"scale_infinite", 121, 1000, 1126, "inf", 1127, "sx"},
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
    ASSERT_EQ(ws.message_boxes().size(), 2u) << "each OK is refused";
    EXPECT_NE(ws.message_boxes()[0].text.find(c.message_part), std::string::npos) << ws.message_boxes()[0].text;
    EXPECT_EQ(ws.message_boxes()[0].owner, ws.dialogs()[0].hwnd);
    EXPECT_EQ(ws.dialogs()[0].texts_at_close.at(c.field), std::string(c.typed).substr(0, c.dialog == 4000 ? 3 : 99))
        << "the typed value stays for correction";
    EXPECT_EQ(shell.dialog_cancelled, 1);
    EXPECT_EQ(eye.phi, eye_before.phi);
    EXPECT_EQ(view_angle, 0.0f);
    EXPECT_EQ(transform_req.ax, request_before.ax);
    EXPECT_EQ(transform_req.sx, request_before.sx);
    EXPECT_EQ(first_body(demo_models[0]).nu, nu_before);
}

INSTANTIATE_TEST_SUITE_P(dialogs, dialog_refusal_test, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, eye_screen_ok_with_initial_texts_gives_the_defaults) {
    ws.script_dialog(2000).press(2011);
    command(122);
    EXPECT_EQ(eye.r, 5.0f);
    EXPECT_EQ(view_angle, 0.34906584f);
    EXPECT_EQ(eye.phi, 0.5235988f);
    EXPECT_EQ(eye.theta, 1.2217305f);
    EXPECT_EQ(view_state.screen_dist, 150.0f);
    // 5 tan(20 degrees), computed in double from the stored float angle.
    EXPECT_EQ(view_half_width, static_cast<float>(5.0 * std::tan(static_cast<double>(0.34906584f))));
}

TEST_F(command_test, eye_screen_default_ignores_typed_values) {
    ws.script_dialog(2000).set_text(2002, "45").set_text(2010, "9").press(2014);
    command(122);
    EXPECT_EQ(view_angle, 0.34906584f);
    EXPECT_EQ(view_state.screen_dist, 150.0f);
    EXPECT_EQ(shell.dialog_cancelled, 0);
}

TEST_F(command_test, eye_screen_first_time_marks_the_observer_then_rebuilds_later) {
    ws.script_dialog(2000).press(2011);
    surface().clear();
    command(122);
    EXPECT_EQ(shell.eye_screen_set, 1);
    EXPECT_EQ(surface().drawing_count(), 0u) << "the first confirmation draws nothing";
    ws.script_dialog(2000).set_text(2005, "60").press(2011);
    command(122);
    EXPECT_GT(surface().drawing_count(), 0u) << "a later one rebuilds the scene";
    // 60 degrees in radians with the program's pi, computed in double, stored as float.
    EXPECT_EQ(eye.phi, static_cast<float>(60.0 * 3.141592654 / 180.0));
}

TEST_F(command_test, transform_radio_buttons_act_at_once_and_cancel_undoes_nothing) {
    ws.script_dialog(1000).click(1105).click(1111).click(1112).click(1119).escape();
    command(121);
    EXPECT_NE(transform_req.xf_bits & translate_pending, 0);
    EXPECT_EQ(transform_req.xf_bits & rotate_pending, 0);
    EXPECT_NE(transform_req.xf_bits & scale_pending, 0);
    EXPECT_EQ(shell.dialog_cancelled, 1);
}

TEST_F(command_test, transform_ok_converts_degrees_and_percent) {
    ws.script_dialog(1000)
        .set_text(1102, "1").set_text(1103, "2").set_text(1109, "3")
        .set_text(1114, "90").set_text(1116, "45").set_text(1118, "-180")
        .set_text(1126, "100").set_text(1123, "50").set_text(1125, "250")
        .click(1112)
        .press(1127);
    command(121);
    EXPECT_EQ(transform_req.ax, 1.0f);
    EXPECT_EQ(transform_req.az, 3.0f);
    EXPECT_EQ(transform_req.phi, static_cast<float>(90.0 * 3.141592654 / 180.0));
    EXPECT_EQ(transform_req.gamma, static_cast<float>(-180.0 * 3.141592654 / 180.0));
    EXPECT_EQ(transform_req.sx, 1.0f) << "100 % leaves the size";
    EXPECT_EQ(transform_req.sy, 0.5f);
    EXPECT_EQ(transform_req.sz, 2.5f);
    EXPECT_EQ(transform_req.xf_bits & rotate_pending, 0) << "angles are kept though rotation is off";
}

TEST_F(command_test, blank_transform_fields_mean_no_change) {
    ws.script_dialog(1000).set_text(1102, "4").press(1127);
    command(121);
    EXPECT_EQ(transform_req.ax, 4.0f);
    EXPECT_EQ(transform_req.ay, 0.0f);
    EXPECT_EQ(transform_req.theta, 0.0f);
    EXPECT_EQ(transform_req.sy, 1.0f);
}

TEST_F(command_test, enter_and_escape_count_as_cancel) {
    ws.script_dialog(2000).set_text(2002, "30").enter();
    command(122);
    EXPECT_EQ(shell.dialog_cancelled, 1);
    EXPECT_EQ(view_angle, 0.0f);
    ws.script_dialog(4000).escape();
    command(124);
    EXPECT_EQ(shell.dialog_cancelled, 1);
}

TEST_F(command_test, mesh_field_takes_at_most_three_characters) {
    ws.script_dialog(4000).set_text(4001, "12345").set_text(4002, "999").press(4018);
    command(124);
    EXPECT_EQ(first_body(demo_models[0]).nu, 123);
    EXPECT_EQ(first_body(demo_models[0]).nv, 999);
    EXPECT_EQ(first_proj(demo_models[0]).colour, CLR_GREEN);
}

TEST_F(command_test, mesh_dialog_on_a_built_model_keeps_the_grid_its_arrays_hold) {
    build_demo(0, 3, 3);
    ws.script_dialog(4000).set_text(4001, "50").set_text(4002, "60").press(4018);
    command(124);
    EXPECT_EQ(first_body(demo_models[0]).nu, 3);
    EXPECT_EQ(first_body(demo_models[0]).nv, 3);
    command(910);
    command(99);
    command(70);  // drawing the model reads only what its arrays hold
    EXPECT_EQ(first_proj(demo_models[0]).n_dots, 16);
}

}  // namespace
