/*
 * Runs the demo model menu items through scripted dialogs and checks the slots, shell flags and
 * drawing that result. A test queues its dialog answers first and then issues the command, because
 * the command opens the dialogs itself and its effects are read right after it. The number given
 * to demo_model_item is also the index into demo_models. Where the output of one command is to be
 * judged alone, the surface is cleared just before it.
 */
#include <cmath>
#include <string>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"

namespace {

// The dialog sequence of a demo model stopped at each of its three dialogs.
struct cancel_case {
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // just letters, digits and underscores.
    const char* name;
    // Also the index into the three id arrays of the test, so it must stay within 0 to 2.
    int cancelled_dialog;  // 0 region, 1 mesh, 2 eye & screen
};

const cancel_case cancel_cases[] = {{"region", 0}, {"mesh", 1}, {"eye_and_screen", 2}};

class demo_cancel_test : public command_test, public ::testing::WithParamInterface<cancel_case> {};

TEST_P(demo_cancel_test, leaves_the_slot_unbuilt_and_draws_nothing) {
    const int stop = GetParam().cancelled_dialog;
    const ULONG ids[3] = {DLG_REGION, DLG_MESH, DLG_EYE_SCREEN};
    const USHORT cancels[3] = {ID_REGION_CANCEL, ID_MESH_CANCEL, ID_EYE_CANCEL};
    const USHORT oks[3] = {ID_REGION_OK, ID_MESH_OK, ID_EYE_OK};
    // Dialogs before the stop are confirmed and the one at the stop is cancelled. For stop = 1
    // this queues region OK and mesh Cancel; the eye dialog gets no script because it must not
    // open.
    for (int d = 0; d <= stop; ++d) ws.script_dialog(ids[d]).press(d == stop ? cancels[d] : oks[d]);
    surface().clear();
    command(demo_model_item(2));
    EXPECT_EQ(ws.dialogs().size(), static_cast<size_t>(stop + 1));
    EXPECT_EQ(demo_models[2].in_use, 0);
    EXPECT_EQ(shell.dialog_cancelled, 1);
    // Holds in the last case too, since there the eye dialog is the one cancelled.
    EXPECT_EQ(shell.eye_screen_set, 0);
    EXPECT_EQ(surface().drawing_count(), 0u) << "the picture is not even cleared";
}

INSTANTIATE_TEST_SUITE_P(demo_sequence, demo_cancel_test, ::testing::ValuesIn(cancel_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, demo_model_is_built_not_active_with_body_axes_and_its_colour) {
    // The two grid sizes differ so that a swap of nu and nv would show.
    build_demo(2, 6, 8);
    const model& m = demo_models[2];
    EXPECT_EQ(m.in_use, 1);
    EXPECT_EQ(m.active, 0);
    EXPECT_EQ(m.body_axes, 1);
    EXPECT_EQ(first_body(m).nu, 6);
    EXPECT_EQ(first_body(m).nv, 8);
    EXPECT_EQ(first_proj(m).colour, CLR_CYAN);
    EXPECT_EQ(shell.eye_screen_set, 1);
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(ws.dialogs().size(), 3u);
    EXPECT_EQ(ws.dialogs()[0].params->index, 2);
    EXPECT_EQ(ws.dialogs()[1].text_limits.at(ID_MESH_NU), 3);
    EXPECT_EQ(ws.dialogs()[1].texts_at_init.at(ID_MESH_NU), "20");
}

TEST_F(command_test, choosing_a_built_model_again_shows_it_alone_without_dialogs) {
    build_demo(0);
    build_demo(2);
    // Set by hand so that the check below can see the command put it back to 0.
    demo_models[2].active = 1;
    const size_t dialogs_before = ws.dialogs().size();
    surface().clear();
    command(demo_model_item(2));
    EXPECT_EQ(ws.dialogs().size(), dialogs_before);
    EXPECT_EQ(demo_models[2].active, 0);
    // Only the chosen model is drawn: darkblue wire frame lines and no others.
    size_t model_lines = 0;
    for (const surface_op& op : surface().ops_of(surface_op_kind::line)) {
        EXPECT_EQ(op.state.colour, CLR_DARKBLUE);
        ++model_lines;
    }
    // Without this count the colour check would also pass on an empty picture.
    EXPECT_GT(model_lines, 0u);
}

TEST_F(command_test, second_demo_model_does_not_ask_for_the_observer_again) {
    build_demo(0);
    // No script for the eye dialog: building slot 0 has already set the observer.
    ws.script_dialog(DLG_REGION).press(ID_REGION_OK);
    ws.script_dialog(DLG_MESH).press(ID_MESH_DEFAULT);
    command(IDM_MODEL7);
    EXPECT_EQ(demo_models[6].in_use, 1);
    EXPECT_EQ(first_body(demo_models[6]).nu, 16) << "DEFAULT gives 16 x 16";
    EXPECT_EQ(first_proj(demo_models[6]).colour, CLR_DARKPINK);
}

TEST_F(command_test, region_dialog_stores_the_typed_region_into_the_chosen_slot) {
    ws.script_dialog(DLG_REGION).set_text(ID_REGION_U_MIN, "-1").set_text(ID_REGION_U_MAX, "2").set_text(ID_REGION_V_MIN, "-0.5").set_text(ID_REGION_V_MAX, "0.5").press(ID_REGION_OK);
    ws.script_dialog(DLG_MESH).press(ID_MESH_OK);
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    command(demo_model_item(4));
    const patch& p = demo_models[4].patches[0];
    EXPECT_FLOAT_EQ(p.u_min, -1.0f);
    EXPECT_FLOAT_EQ(p.u_max, 2.0f);
    EXPECT_FLOAT_EQ(p.v_min, -0.5f);
    EXPECT_FLOAT_EQ(p.v_max, 0.5f);
    // Reopened, the dialog shows the defaults again.
    demo_models[4].active = 1;
    // The slot must be freed first, because choosing a model that is still built opens no dialog.
    command(IDM_DESTROY_ACTIVE);
    ws.script_dialog(DLG_REGION).escape();
    command(demo_model_item(4));
    EXPECT_EQ(ws.dialogs().back().texts_at_init.at(ID_REGION_U_MIN), "-3.142");
}

TEST_F(command_test, select_all_activates_every_model_in_use_and_redraws) {
    build_demo(0);
    build_demo(6);
    surface().clear();
    command(IDM_SELECT_ALL);
    EXPECT_EQ(demo_models[0].active, 1);
    EXPECT_EQ(demo_models[6].active, 1);
    EXPECT_EQ(demo_models[3].active, 0) << "a slot not in use stays as it is";
    bool blue = false;
    // One blue line is enough; lines in other colours do not matter here.
    for (const surface_op& op : surface().ops_of(surface_op_kind::line)) blue |= op.state.colour == CLR_BLUE;
    EXPECT_TRUE(blue) << "active models are drawn in blue";
}

}  // namespace
