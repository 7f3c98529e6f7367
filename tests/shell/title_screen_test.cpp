/*
 * Checks the opening title sequence by what it leaves behind: the pauses it sleeps, the drawing
 * operations recorded by the surface, the final pixels and the attributes of the presentation
 * space. The fixture holds back the first paint, empties the records and then pumps, so a test
 * body starts with the finished sequence in the histories. The tests read those records first,
 * then clear them and provoke a resize or the About command to see whether the sequence runs
 * again.
 */
#include <vector>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/program.h"
#include "shell/title_screen.h"

namespace {

// Everything up to the first paint is observed, so the title is seen as it happens.
class title_test : public command_test {
protected:
    void SetUp() override {
        pump_first_paint = false;
        command_test::SetUp();
        // Read before the pump, because the sequence itself scales the character box and a later
        // query would return the changed size.
        initial_box = surface().query_char_box();
        surface().clear();
        ws.clear_histories();
        ws.pump();
    }
    SIZEF initial_box{};
};

// Two long pauses, then eight equal ones: 800 + 4000 + 8 x 280 = 7040 in all. The first paint and
// About are both held to this list, in this order.
const std::vector<ULONG> title_pauses = {800, 4000, 280, 280, 280, 280, 280, 280, 280, 280};

TEST_F(title_test, first_paint_runs_the_sequence_once_with_its_pauses) {
    EXPECT_EQ(ws.sleeps(), title_pauses);
    const std::vector<surface_op> polygons = surface().ops_of(surface_op_kind::polygons);
    // Sixteen bands, sixteen again in cyan, then nine fills of the fade.
    ASSERT_EQ(polygons.size(), 41u);
    // The indices follow from that split: 0 to 15 are the first bands, 16 to 31 the refill, 32 to
    // 40 the fade. Bands 7 and 8 lie on either side of the change from green to cyan and share the
    // densest-numbered pattern.
    EXPECT_EQ(polygons[0].state.area_colour, CLR_GREEN);
    EXPECT_EQ(polygons[0].state.pattern, PATSYM_DENSE1);
    EXPECT_EQ(polygons[7].state.pattern, PATSYM_DENSE8);
    EXPECT_EQ(polygons[8].state.area_colour, CLR_CYAN);
    EXPECT_EQ(polygons[8].state.pattern, PATSYM_DENSE8);
    EXPECT_EQ(polygons[15].state.pattern, PATSYM_DENSE1);
    EXPECT_EQ(polygons[16].state.area_colour, CLR_CYAN) << "the refill keeps the cyan";
    EXPECT_EQ(polygons[32].state.area_colour, CLR_DARKBLUE);
    EXPECT_EQ(polygons[32].state.pattern, PATSYM_DENSE8);
    EXPECT_EQ(polygons[36].state.area_colour, CLR_BLACK);
    EXPECT_EQ(polygons[40].state.pattern, PATSYM_SOLID);

    std::vector<std::string> texts;
    for (const surface_op& op : surface().ops_of(surface_op_kind::draw_text)) texts.push_back(op.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Welcome to", "Welcome to", "ORBALIND!", "ORBALIND!", "Version -1.0",
                                               "Version -1.0"}));
    const std::vector<surface_op> drawn = surface().ops_of(surface_op_kind::draw_text);
    EXPECT_EQ(drawn[0].state.colour, CLR_BROWN);
    EXPECT_EQ(drawn[1].state.colour, CLR_RED) << "the shadow";

    surface().clear();
    ws.clear_histories();
    // The size stays the same, so this asks for another paint without changing the geometry.
    ws.resize(ws.client_cx(), ws.client_cy());
    ws.pump();
    EXPECT_TRUE(ws.sleeps().empty()) << "later paints do not repeat it";
    EXPECT_EQ(surface().ops_of(surface_op_kind::draw_text).size(), 0u);
}

TEST_F(title_test, leaves_about_twice_the_character_box_and_upright_text) {
    const SIZEF box = surface().query_char_box();
    // 3 x 5/3 x 2/5 = 2, in integer steps of the fixed-point box.
    EXPECT_NEAR(box.cy, 2 * initial_box.cy, 4);
    EXPECT_NEAR(box.cx, 2 * initial_box.cx, 4);
    const std::vector<surface_op> shears = surface().ops_of(surface_op_kind::set_char_shear);
    ASSERT_FALSE(shears.empty());
    // A shear of x 0 to y 1 has no slant, so the last shear set must be this one for later text to
    // stand upright.
    EXPECT_EQ(shears.back().point, (POINTL{0, 1}));
}

TEST_F(title_test, leave_title_state_gives_the_attributes_the_sequence_leaves) {
    const surface_state after_title = surface().state();
    ws.resize(ws.client_cx(), ws.client_cy());
    // A fresh presentation space, as the first paint found it.
    WinDestroyWindow(ws.frame());
    // No pump follows, so the attributes compared below come from leave_title_state and not from a
    // second run of the sequence.
    frame = create_main_window(WinInitialize(0), &client);
    leave_title_state(scene.hps);
    const surface_state quick = surface().state();
    EXPECT_EQ(quick.char_box, after_title.char_box);
    EXPECT_EQ(quick.char_shear, after_title.char_shear);
    EXPECT_EQ(quick.char_mode, after_title.char_mode);
    EXPECT_EQ(quick.char_set, after_title.char_set);
    EXPECT_EQ(quick.mix, after_title.mix);
    EXPECT_EQ(quick.pattern, after_title.pattern);
}

TEST_F(title_test, ends_in_a_black_window) {
    const raster_surface& r = raster();
    // Samples a coarse grid instead of each pixel; the mask drops the top byte, so only the 24
    // colour bits have to be zero.
    for (int y = 0; y < r.height(); y += 37)
        for (int x = 0; x < r.width(); x += 41) ASSERT_EQ(r.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

TEST_F(title_test, about_replays_the_sequence_before_its_box) {
    ws.clear_histories();
    ws.script_dialog(DLG_ABOUT).press(ID_ABOUT_OK);
    command(IDM_ABOUT);
    EXPECT_EQ(ws.sleeps(), title_pauses);
    ASSERT_EQ(ws.dialogs().size(), 1u);
    EXPECT_EQ(ws.dialogs()[0].id, 5500u);
}

TEST_F(title_test, about_leaves_the_letters_their_size_and_replays_the_first_sequence) {
    const SIZEF label_box = surface().query_char_box();
    const std::vector<surface_op> first_texts = surface().ops_of(surface_op_kind::draw_text);
    // Repeated because a scaling error would build up: a box doubled again by each replay would be
    // eight times too large after the third.
    for (int replay = 1; replay <= 3; ++replay) {
        SCOPED_TRACE("About number " + std::to_string(replay));
        surface().clear();
        ws.script_dialog(DLG_ABOUT).press(ID_ABOUT_OK);
        command(IDM_ABOUT);
        const SIZEF box = surface().query_char_box();
        EXPECT_EQ(box.cx, label_box.cx);
        EXPECT_EQ(box.cy, label_box.cy);
        const std::vector<surface_op> texts = surface().ops_of(surface_op_kind::draw_text);
        ASSERT_EQ(texts.size(), first_texts.size());
        // Halving the doubled box may lose the last fixed-point unit.
        for (size_t k = 0; k < texts.size(); ++k) EXPECT_NEAR(texts[k].state.char_box.cy, first_texts[k].state.char_box.cy, 8);
    }
}

}  // namespace
