// The client window procedure driven by posted messages: creation, geometry,
// painting, the button-1 mode order, capture, the rubber band and Cut, Esc, Mini VR.
//
// Sections: helpers; creation and painting; button 1 and capture; rubber band and
// Cut; geometry and extreme input; Esc; Mini VR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/pm.h"
#include "resources/resources.h"
#include "shell/commands.h"
#include "shell/shell_flags.h"
#include "command_test_support.h"
#include "shell_fixture.h"
#include "resources/resource_ids.h"

namespace {

// ---- Helpers -------------------------------------------------------------


struct clip_rect {
    // The order differs from RECTL, which has left, bottom, right, top. Converting by position
    // means swapping the middle two: {50, 300, 60, 200} here is RECTL{50, 60, 300, 200}.
    int16_t left, right, bottom, top;
    friend bool operator==(const clip_rect&, const clip_rect&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// clip_rect; without it a failed comparison would print raw bytes.
void PrintTo(const clip_rect& c, std::ostream* os) {
    *os << "{left " << c.left << ", right " << c.right << ", bottom " << c.bottom << ", top " << c.top << "}";
}

// Returns a copy, so a box taken before an action can be compared with the one after it.
clip_rect current_clip_box() {
    return {scene.clip_box[clip_left], scene.clip_box[clip_right], scene.clip_box[clip_bottom],
            scene.clip_box[clip_top]};
}

// Builds the handles in the order given, to be compared with the whole pointer history. An empty
// list therefore demands that the pointer was not changed at all.
std::vector<HPOINTER> pointers(std::initializer_list<LONG> ids) {
    std::vector<HPOINTER> handles;
    for (LONG id : ids) handles.push_back(fake_window_system::sys_pointer(id));
    return handles;
}

class window_proc_test : public shell_fixture {};

// ---- Creation and painting -----------------------------------------------

TEST_F(window_proc_test, creation_queries_page_and_resolutions_and_registers_the_label_font) {
    // Stops the test unless there is exactly one request, since the next line binds a reference to
    // the first element.
    ASSERT_EQ(ws.ps_requests().size(), 1u);
    const ps_request_record& ps = ws.ps_requests()[0];
    EXPECT_EQ(ps.hdc, fake_window_system::client_hdc);
    EXPECT_EQ(ps.page.cx, 1024);
    EXPECT_EQ(ps.page.cy, 768);
    EXPECT_EQ(ps.options, 0x5008u);
    EXPECT_EQ(scene.horizontal_resolution, 3780);
    EXPECT_EQ(scene.vertical_resolution, 3780);
    EXPECT_TRUE(ws.message_boxes().empty());
}

TEST_F(window_proc_test, title_runs_at_the_first_paint_only_and_later_paints_fill_black) {
    EXPECT_FALSE(ws.sleeps().empty()) << "the first paint shows the title with its pauses";
    forget_start();
    // Compared as a difference below, so the test does not depend on how many paints the start
    // needed.
    const int paints = ws.paint_count();
    const RECTL dirty{10, 20, 50, 60};
    WinInvalidateRect(client, &dirty, 0);
    ws.pump();

    EXPECT_EQ(ws.paint_count(), paints + 1);
    EXPECT_TRUE(ws.sleeps().empty());
    const std::vector<surface_op> fills = surface().ops_of(surface_op_kind::fill_rect);
    ASSERT_FALSE(fills.empty());
    // The fill must match the invalid rectangle exactly: a paint that cleared the whole window
    // would fail here.
    EXPECT_EQ(fills[0].rect, dirty);
    EXPECT_EQ(fills[0].value, CLR_BLACK);
}

struct creation_failure_case {
    const char* name;
    bool fail_dc;
    bool fail_ps;
    // Expected message texts in the order they appear; their number is also the expected number of
    // boxes.
    std::vector<std::string> texts;
};

class creation_failure_test : public shell_fixture, public ::testing::WithParamInterface<creation_failure_case> {
    // The failures are set in this hook because the window already exists when the test body
    // begins, and its creation is what has to fail.
    void configure(fake_window_system& fake) override {
        fake.fail_open_window_dc(GetParam().fail_dc);
        fake.fail_create_ps(GetParam().fail_ps);
    }
};

TEST_P(creation_failure_test, shows_critical_boxes_and_the_window_still_works) {
    const creation_failure_case& c = GetParam();
    ASSERT_EQ(ws.message_boxes().size(), c.texts.size());
    for (size_t k = 0; k < c.texts.size(); ++k) {
        const message_box_record& box = ws.message_boxes()[k];
        EXPECT_EQ(box.text, c.texts[k]);
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.style, 0x41u);
        EXPECT_EQ(box.parent, HWND_DESKTOP);
        EXPECT_EQ(box.owner, client);
    }
    // This has to hold before the calls below mean anything: only with a null handle do they go
    // through the paths without a presentation space.
    EXPECT_EQ(scene.hps, nullptr);
    // Without a presentation space every drawing path must still be harmless.
    ws.menu_command(IDM_CUT);
    // With Cut on, the press, move and release would normally draw a band, erase it and set the
    // clip box, so this one drag reaches several drawing paths.
    ws.press(1, 10, 10);
    ws.move(40, 40);
    ws.release(1, 40, 40);
    ws.resize(320, 200);
    ws.pump();
    // The new width shows that messages are still handled after the failed creation and the drag,
    // not merely that nothing crashed.
    EXPECT_EQ(scene.window_cx, 320);
}

// No device context means no presentation space either: both messages appear.
INSTANTIATE_TEST_SUITE_P(window_proc, creation_failure_test,
                         ::testing::Values(creation_failure_case{"no_device_context", true, false,
                                                                 {"Open Window DC Failed...", "Create PS Failed..."}},
                                           creation_failure_case{"no_presentation_space", false, true,
                                                                 {"Create PS Failed..."}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Button 1 and capture ------------------------------------------------

struct mode_flags {
    // The cases fill these by position, in the order of the column heading above the table. The
    // first five mirror flags in shell, the last two flags in scene.
    int16_t select, focus, walk, mini_vr, telescope, zoom, box;
    friend bool operator==(const mode_flags&, const mode_flags&) = default;
};

// Writes the flags directly and sends no menu command, so a case can start from combinations such
// as focus together with telescope.
void set_modes(const mode_flags& m) {
    shell.select_mode = m.select;
    shell.focus_mode = m.focus;
    shell.walk_mode = m.walk;
    shell.mini_vr_mode = m.mini_vr;
    shell.telescope_mode = m.telescope;
    scene.screen_zoom_mode = m.zoom;
    scene.box_mode = m.box;
}

// The order must match the fields of mode_flags. They all have one type, so two swapped entries
// would still compile and compare the wrong modes.
mode_flags current_modes() {
    return {shell.select_mode,    shell.focus_mode,       shell.walk_mode, shell.mini_vr_mode,
            shell.telescope_mode, scene.screen_zoom_mode, scene.box_mode};
}

void PrintTo(const mode_flags& m, std::ostream* os) {
    *os << "{select " << m.select << ", focus " << m.focus << ", walk " << m.walk << ", mini_vr " << m.mini_vr
        << ", telescope " << m.telescope << ", zoom " << m.zoom << ", box " << m.box << "}";
}

struct press_case {
    const char* name;
    mode_flags before;
    mode_flags after;
    std::vector<HPOINTER> pointers;  // set in this order
    size_t tones;                    // with Sound on
    // When false, the test also requires the band corner to be still at (0, 0), so a band started
    // by mistake is noticed.
    bool band_started;
};

class button1_press_test : public shell_fixture, public ::testing::WithParamInterface<press_case> {
protected:
    void SetUp() override {
        shell_fixture::SetUp();
        // A confirmed observer, so that walking and the telescope act on a defined view.
        ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_DEFAULT);
        ws.menu_command(IDM_EYE_SCREEN);
        ws.pump();
        // Sound goes on only after the dialog is confirmed, and the records are cleared last, so
        // the tones counted in a test come from its own press.
        shell.sound_on = 1;
        forget_start();
    }
};

// One press may carry out several actions in turn, each seeing the flags the one before left. With
// focus and telescope both set, focus gives two tones and clears telescope; if telescope acted as
// well, its own tone would make three. The tone count and the final flags together therefore pin
// down the order.
TEST_P(button1_press_test, acts_on_the_modes_in_fixed_order) {
    const press_case& c = GetParam();
    set_modes(c.before);
    ws.press(1, 123, 45);
    ws.pump();

    EXPECT_EQ(current_modes(), c.after);
    EXPECT_EQ(ws.pointer_history(), c.pointers);
    EXPECT_EQ(ws.beeps().size(), c.tones);
    // Checks nothing when there are no tones, which is why the count is compared separately above.
    for (const beep_record& b : ws.beeps()) EXPECT_EQ(b, (beep_record{40, 30}));
    EXPECT_EQ(shell.press_point, (POINTL{123, 45}));
    // The point, the button flag and the capture are expected in each case, whichever modes are
    // on, even with none.
    EXPECT_EQ(scene.button1_down, 1);
    EXPECT_EQ(ws.captured(), client);
    EXPECT_EQ(shell.band_corner, (c.band_started ? POINTL{123, 45} : POINTL{0, 0}));
    if (c.band_started) {
        // GpiBox draws from the current position, so the press has to move it to the band's fixed
        // corner before the first box is drawn.
        EXPECT_EQ(surface().current_position(), (POINTL{123, 45}));
    }
}

//                        select focus walk mini tele zoom box
constexpr mode_flags none{0, 0, 0, 0, 0, 0, 0};
// The expected handles are built while the parameters are generated, before any fixture exists.
// That works because sys_pointer is a static member and needs no window system object. The name
// field becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    window_proc, button1_press_test,
    ::testing::Values(
        press_case{"no_mode_only_stores_the_point", none, none, {}, 0, false},
        press_case{"select_picks_once", {1, 0, 0, 0, 0, 0, 0}, none, pointers({SPTR_WAIT, SPTR_ARROW}), 1, false},
        press_case{"focus_shifts_once", {0, 1, 0, 0, 0, 0, 0}, none, pointers({SPTR_WAIT, SPTR_ARROW}), 2, false},
        press_case{"walk_steps_and_stays_on", {0, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0},
                   pointers({SPTR_WAIT, SPTR_ARROW}), 2, false},
        press_case{"mini_vr_walks_without_pointer_change", {0, 0, 1, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0}, {}, 2,
                   false},
        press_case{"screen_zoom_is_silent", {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1, 0}, {}, 0, false},
        press_case{"telescope_narrows_and_stays_on", {0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0, 0},
                   pointers({SPTR_WAIT, SPTR_ARROW}), 1, false},
        press_case{"box_starts_a_band", {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {}, 0, true},
        // Later tests see the flags as the earlier actions left them.
        press_case{"walk_then_zoom_which_ends_walking", {0, 0, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1, 0},
                   pointers({SPTR_WAIT, SPTR_ARROW}), 2, false},
        press_case{"focus_clears_telescope_before_its_turn", {0, 1, 0, 0, 1, 0, 0}, none,
                   pointers({SPTR_WAIT, SPTR_ARROW}), 2, false},
        press_case{"select_and_box_both_act", {1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1},
                   pointers({SPTR_WAIT, SPTR_ARROW}), 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(window_proc_test, capture_is_kept_while_any_button_is_held) {
    struct step {
        bool down;
        int button;
        HWND captured;
        // Counts capture changes since the start of the test, both taking and releasing, so an
        // unchanged number means the step left the capture alone.
        size_t capture_calls;
    };
    // Only the first press and the last release of a group touch the capture: press 1 takes it,
    // release 2 frees it. The second group begins with button 3 and ends with button 1, so no
    // particular button can own the capture.
    const step steps[] = {
        {true, 1, client, 1},  {true, 2, client, 1},  {false, 1, client, 1}, {false, 2, NULLHANDLE, 2},
        {true, 3, client, 3},  {true, 1, client, 3},  {false, 3, client, 3}, {false, 1, NULLHANDLE, 4},
    };
    forget_start();
    for (const step& s : steps) {
        SCOPED_TRACE(std::string(s.down ? "press " : "release ") + std::to_string(s.button));
        if (s.down) ws.press(s.button, 5, 5);
        else ws.release(s.button, 5, 5);
        ws.pump();
        EXPECT_EQ(ws.captured(), s.captured);
        EXPECT_EQ(ws.capture_history().size(), s.capture_calls);
    }
    EXPECT_EQ(scene.button1_down + scene.button2_down + scene.button3_down, 0);
}

TEST_F(window_proc_test, double_click_picks_without_taking_the_capture) {
    forget_start();
    // Posted alone, with no press or release around it, so the clear button flag and the empty
    // capture history are due to this message only.
    ws.post(WM_BUTTON1DBLCLK, MPFROM2SHORT(70, 80));
    ws.pump();
    EXPECT_EQ(shell.press_point, (POINTL{70, 80}));
    EXPECT_EQ(scene.button1_down, 0);
    EXPECT_TRUE(ws.capture_history().empty());
    // The same wait and arrow pair that a press in select mode shows in the table above, here
    // without select mode having been set by the test.
    EXPECT_EQ(ws.pointer_history(), pointers({SPTR_WAIT, SPTR_ARROW}));

}

// ---- Rubber band and Cut -------------------------------------------------

TEST_F(window_proc_test, rubber_band_is_drawn_inverted_and_leaves_no_trace) {
    ws.menu_command(IDM_BOX_CLIPPING);
    ws.pump();
    ASSERT_EQ(scene.box_mode, 1);
    const clip_rect clip_before = current_clip_box();
    // The reference for the end of the test: once the button is released, the raster must equal
    // this copy pixel for pixel.
    const std::vector<uint32_t> picture = raster().buffer();

    ws.press(1, 100, 100);
    ws.move(180, 150);
    ws.pump();
    const std::vector<uint32_t> with_band = raster().buffer();
    EXPECT_NE(with_band, picture) << "the band is visible";

    forget_start();
    // Goes away and comes back to the same corner, so the raster can be compared whole: a leftover
    // of either band would make it differ from with_band.
    ws.move(60, 40);
    ws.move(180, 150);
    ws.pump();
    EXPECT_EQ(raster().buffer(), with_band) << "each move removes the band it replaces exactly";
    const std::vector<surface_op> boxes = surface().ops_of(surface_op_kind::box);
    ASSERT_EQ(boxes.size(), 4u);
    // Each move draws two boxes: the old one again, which inverts its pixels back, then the new
    // one. The band stands at (180, 150), so the move to (60, 40) draws (180, 150) and (60, 40),
    // and the move back draws (60, 40) and (180, 150).
    const POINTL corners[] = {{180, 150}, {60, 40}, {60, 40}, {180, 150}};
    for (size_t k = 0; k < boxes.size(); ++k) {
        EXPECT_EQ(boxes[k].point, corners[k]);
        EXPECT_EQ(boxes[k].state.position, (POINTL{100, 100})) << "the band hangs on the press point";
        EXPECT_EQ(boxes[k].state.mix, FM_INVERT);
        EXPECT_EQ(boxes[k].state.line_type, LINETYPE_ALTERNATE);
        EXPECT_EQ(boxes[k].value, DRO_OUTLINE);
    }
    // The inverting mix and the dotted line must not outlast the band, or whatever is drawn next
    // would inherit them.
    EXPECT_EQ(surface().state().mix, FM_OVERPAINT);
    EXPECT_EQ(surface().state().line_type, LINETYPE_DEFAULT);

    // Released far from the last move on purpose: the band to remove is the one at (180, 150), not
    // one ending here.
    ws.release(1, 7, 7);
    ws.pump();
    EXPECT_EQ(raster().buffer(), picture) << "the release paints the last band over in black";
    EXPECT_EQ(current_clip_box(), clip_before) << "without Cut the clip box stays";
}

struct cut_case {
    const char* name;
    // Moves made while no button is down; they matter because the last known position survives the
    // press.
    std::vector<POINTL> moves_before_press;
    POINTL press;
    std::vector<POINTL> moves_after_press;
    clip_rect expected;
};

class cut_drag_test : public shell_fixture, public ::testing::WithParamInterface<cut_case> {};

// The two corners are sorted into a box whichever way the drag went. Press (300, 200) and last
// move (40, 30) give left 40, right 300, bottom 30, top 200; the move to (200, 100) between them
// leaves no mark on the result.
TEST_P(cut_drag_test, clip_box_spans_the_press_point_and_the_last_move) {
    const cut_case& c = GetParam();
    ws.menu_command(IDM_CUT);
    ws.pump();
    ASSERT_EQ(shell.cut_on, 1);
    ASSERT_EQ(scene.box_mode, 1);
    for (POINTL p : c.moves_before_press) ws.move(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y));
    ws.press(1, static_cast<SHORT>(c.press.x), static_cast<SHORT>(c.press.y));
    for (POINTL p : c.moves_after_press) ws.move(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y));
    // Drops the fills made by the Cut command, which has already been pumped, so that the single
    // fill counted below belongs to the drag.
    forget_start();
    ws.release(1, 999, 999);  // the release position is not used
    ws.pump();

    EXPECT_EQ(current_clip_box(), c.expected);
    ASSERT_FALSE(ws.invalidations().empty());
    // Takes the last invalidation, as earlier ones in the same drag are allowed and not examined.
    const invalidation_record& inv = ws.invalidations().back();
    EXPECT_EQ(inv.hwnd, client);
    EXPECT_FALSE(inv.include_children);
    ASSERT_TRUE(inv.rect.has_value());
    EXPECT_EQ(*inv.rect, (RECTL{c.expected.left, c.expected.bottom, c.expected.right, c.expected.top}));
    const std::vector<surface_op> fills = surface().ops_of(surface_op_kind::fill_rect);
    ASSERT_EQ(fills.size(), 1u) << "the invalidated box is repainted";
    EXPECT_EQ(fills[0].rect, *inv.rect);
}

// In the third case the press does not replace the remembered move: the move to (10, 20) and the
// press at (50, 60) span left 10, right 50, bottom 20, top 60.
INSTANTIATE_TEST_SUITE_P(
    window_proc, cut_drag_test,
    ::testing::Values(cut_case{"drag_up_right", {}, {50, 60}, {{120, 90}, {300, 200}}, {50, 300, 60, 200}},
                      cut_case{"drag_down_left", {}, {300, 200}, {{200, 100}, {40, 30}}, {40, 300, 30, 200}},
                      cut_case{"no_move_since_press_uses_the_move_before", {{10, 20}}, {50, 60}, {},
                               {10, 50, 20, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Geometry and extreme input ------------------------------------------

TEST_F(window_proc_test, resize_recomputes_centre_and_resets_a_cut_clip_box) {
    ws.menu_command(IDM_CUT);
    ws.press(1, 100, 100);
    ws.move(200, 150);
    ws.release(1, 200, 150);
    ws.pump();
    // Confirms that the clip box really was cut; otherwise the reset checked below could pass
    // without anything having been reset.
    ASSERT_EQ(current_clip_box(), (clip_rect{100, 200, 100, 150}));

    forget_start();
    // Odd sizes show the integer division in the centre: 801 / 2 gives 400 and 601 / 2 gives 300.
    ws.resize(801, 601);
    ws.pump();
    EXPECT_EQ(scene.window_cx, 801);
    EXPECT_EQ(scene.window_cy, 601);
    EXPECT_EQ(scene.centre_x, 400);
    EXPECT_EQ(scene.centre_y, 300);
    // The reset box is not the full window: its right edge is 801 - 40 = 761 and its bottom edge
    // 20, while left and top reach the window's edges.
    EXPECT_EQ(current_clip_box(), (clip_rect{0, 761, 20, 601}));
    EXPECT_EQ(raster().width(), 801);
    const std::vector<surface_op> fills = surface().ops_of(surface_op_kind::fill_rect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].rect, (RECTL{0, 0, 801, 601})) << "the whole window is repainted";
}

class extreme_input_test : public shell_fixture, public ::testing::WithParamInterface<SIZEL> {};

// Positions at the ends of the 16-bit range in windows of no size, one pixel and a
// normal size: the band, the clip box and the paint must all stay defined.
TEST_P(extreme_input_test, far_positions_and_tiny_windows_are_handled) {
    const SIZEL size = GetParam();
    ws.resize(size.cx, size.cy);
    ws.pump();
    // Halving rounds down, so the windows of size 0 and size 1 both have their centre at 0.
    EXPECT_EQ(scene.centre_x, size.cx / 2);
    EXPECT_EQ(scene.centre_y, size.cy / 2);

    ws.menu_command(IDM_CUT);
    // The press and the last move are opposite corners of the 16-bit range. The box between them
    // is 65535 wide, which does not fit in 16 bits, so sums on its sides need a wider type even
    // though each side fits.
    ws.press(1, -32768, 32767);
    ws.move(32767, 32767);
    ws.move(-32768, -32768);
    ws.move(32767, -32768);
    ws.release(1, 0, 0);
    ws.pump();
    EXPECT_EQ(current_clip_box(), (clip_rect{-32768, 32767, -32768, 32767}));

    ws.post(WM_PAINT);  // painted even when the system would find nothing to paint
    ws.menu_command(IDM_MINI_VR);
    // Sixteen moves contain two eighth moves, enough for Mini VR to centre the pointer once and
    // then to steer once with an extreme position.
    for (int k = 0; k < 16; ++k) ws.move(32767, -32768);
    ws.pump();
    EXPECT_EQ(shell.mini_vr_centred, 1);
}

INSTANTIATE_TEST_SUITE_P(window_proc, extreme_input_test,
                         ::testing::Values(SIZEL{0, 0}, SIZEL{1, 1}, SIZEL{640, 480}),
                         [](const auto& info) {
                             // SIZEL has no name field, so the test name is made from the numbers,
                             // for example size_640x480.
                             return "size_" + std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

// ---- Esc -----------------------------------------------------------------

struct key_case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; the window
    // system to act on comes in as the argument.
    void (*send)(fake_window_system&);
    bool stops;
};

class key_test : public shell_fixture, public ::testing::WithParamInterface<key_case> {};

// Box mode and walking are both on at the start, so one key has to end the two together or leave
// both alone. The same expectations serve either way: a key that does not stop must also leave the
// menu text, the check mark and the pointer history untouched.
TEST_P(key_test, only_esc_stops_walking_and_box_mode) {
    const key_case& c = GetParam();
    ws.menu_command(IDM_BOX_CLIPPING);
    ws.menu_command(IDM_WALK);
    ws.pump();
    // Guards the negative cases, which would prove nothing if walking had never begun.
    ASSERT_EQ(ws.menu_text(IDM_WALK), "Walking...");
    forget_start();
    c.send(ws);
    ws.pump();

    EXPECT_EQ(shell.walk_mode, c.stops ? 0 : 1);
    EXPECT_EQ(scene.box_mode, c.stops ? 0 : 1);
    EXPECT_EQ(ws.menu_text(IDM_WALK), c.stops ? "Walk Stoped" : "Walking...");
    EXPECT_EQ(ws.menu_checked(IDM_BOX_CLIPPING), !c.stops) << "the check mark of Box Clipping follows box_mode";
    EXPECT_EQ(ws.pointer_history(), c.stops ? pointers({SPTR_ARROW}) : pointers({}));
}

// The virtual-key flag decides, not the key codes: the last case carries both 0x1B and VK_ESC but
// sets only KC_CHAR, and must be ignored. Press and release of Esc each stop on their own.
INSTANTIATE_TEST_SUITE_P(
    window_proc, key_test,
    ::testing::Values(
        key_case{"esc_press", [](fake_window_system& f) { f.esc_press(); }, true},
        key_case{"esc_release", [](fake_window_system& f) { f.esc_release(); }, true},
        key_case{"plain_character",
                 [](fake_window_system& f) { f.post(WM_CHAR, MPFROMSHORT(KC_CHAR), MPFROM2SHORT('q', 0)); }, false},
        key_case{"other_virtual_key",
                 [](fake_window_system& f) {
                     // The second parameter holds the character in its low half and the virtual
                     // key in its high half; the character is 0 here because only the key counts.
                     f.post(WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ENTER));
                 },
                 false},
        key_case{"esc_character_without_virtual_key",
                 [](fake_window_system& f) { f.post(WM_CHAR, MPFROMSHORT(KC_CHAR), MPFROM2SHORT(0x1B, VK_ESC)); },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// One keystroke sends a press and a release, and both are able to stop things. The rebuild must
// hang on Mini VR still being on, otherwise each Esc would draw the scene twice.
TEST_F(window_proc_test, esc_in_mini_vr_rebuilds_once_and_its_release_finds_nothing_to_stop) {
    ws.menu_command(IDM_MINI_VR);
    ws.pump();
    forget_start();
    ws.esc_press();
    ws.pump();
    EXPECT_EQ(shell.mini_vr_mode, 0);
    EXPECT_EQ(shell.walk_mode, 0);
    EXPECT_GT(surface().drawing_count(), 0u) << "leaving Mini VR rebuilds the scene";

    // Cleared between the two halves of the keystroke, so the zero below is the release's own
    // count and does not include the rebuild.
    forget_start();
    ws.esc_release();
    ws.pump();
    EXPECT_EQ(surface().drawing_count(), 0u) << "the release finds Mini VR already off";
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walk Stoped");
}

// ---- Mini VR -------------------------------------------------------------

class mini_vr_test : public command_test {
    // An origin other than (0, 0) makes client and desktop coordinates differ, so a forgotten
    // conversion shows up in the pointer positions.
    void configure(fake_window_system& fake) override { fake.set_client_origin({50, 30}); }
};

TEST_F(mini_vr_test, centres_on_the_eighth_move_then_steers_every_eighth) {
    build_demo(2);
    ws.menu_command(IDM_BOX_CLIPPING);
    ws.menu_command(IDM_MINI_VR);
    ws.pump();
    ASSERT_EQ(shell.mini_vr_mode, 1);
    ASSERT_EQ(shell.walk_mode, 1);
    forget_start();
    // The pointer is placed in desktop coordinates: the client centre (320, 240) plus the window
    // origin (50, 30) is (370, 270).
    const POINTL centre_on_desktop{320 + 50, 240 + 30};

    // Seven moves are one short of the threshold: the pointer is not placed and box mode, switched
    // on earlier, is still on.
    for (int k = 0; k < 7; ++k) ws.move(static_cast<SHORT>(10 + k), 10);
    ws.pump();
    EXPECT_TRUE(ws.pointer_positions().empty());
    EXPECT_EQ(scene.box_mode, 1);

    // The eighth move. Its position lies well off the centre, yet it must not steer, since the
    // pointer had not been centred before and the offset would mean nothing.
    ws.move(500, 400);
    ws.pump();
    EXPECT_EQ(ws.pointer_positions(), std::vector<POINTL>{centre_on_desktop});
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_MOVE));
    EXPECT_EQ(shell.mini_vr_centred, 1);
    // Back to zero, so the next action again needs eight full moves.
    EXPECT_EQ(scene.move_count, 0);
    EXPECT_EQ(scene.box_mode, 0);
    EXPECT_FALSE(ws.menu_checked(IDM_BOX_CLIPPING));
    EXPECT_EQ(surface().drawing_count(), 0u) << "the first eligible move only centres";

    for (int k = 0; k < 7; ++k) ws.move(400, static_cast<SHORT>(300 + k));
    ws.pump();
    EXPECT_EQ(ws.pointer_positions().size(), 1u);
    EXPECT_EQ(surface().drawing_count(), 0u);

    // The eighth move since centring, 100 to the right of the centre (320, 240) and 20 above it.
    // This one steers, and the pointer is then put back to the centre, which gives the second
    // entry in the list of positions.
    ws.move(420, 260);
    ws.pump();
    EXPECT_EQ(ws.pointer_positions(), (std::vector<POINTL>{centre_on_desktop, centre_on_desktop}));
    EXPECT_GT(surface().drawing_count(), 0u) << "steering redraws the scene";
    EXPECT_EQ(shell.last_mouse_point, (POINTL{420, 260}));
    EXPECT_EQ(scene.move_count, 0);
}

}  // namespace
