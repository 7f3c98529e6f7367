// The scripted fake itself, where a fault in it would silently weaken the shell's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/raster/raster_surface.h"
#include "fake_window_system.h"
#include "recording_surface.h"
#include "resources/resource_ids.h"

namespace {

// Runs small client and dialog procedures against the fake window system and compares the
// messages, invalid areas, menu attributes and dialog results that come out. The window tests
// share a fixture with one visible frame and its client: a test posts messages or invalidates
// areas, pump() delivers them to logging_client, and the test reads the log. A dialog test queues
// its script before WinDlgBox, then looks at the result, the dialog record and the script faults.
// The last tests need no window system; they draw on recording surfaces and check the recorded
// operations and the inner pixels.
struct delivered {
    ULONG msg;
    RECTL update;
};
// Global because a window procedure is a plain function with no access to the fixture. SetUp
// clears it, so no test sees another's messages.
std::vector<delivered> log_of_client;

MRESULT logging_client(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    delivered d{msg, {}};
    if (msg == WM_PAINT) {
        // The update rectangle has to be fetched here. WinBeginPaint validates the area, so once
        // the message has been passed on there would be nothing left to read.
        HPS hps = WinBeginPaint(hwnd, nullptr, &d.update);
        WinEndPaint(hps);
    }
    // Logged before the default procedure runs, so messages sent from inside that procedure come
    // later in the log.
    log_of_client.push_back(d);
    // WM_CREATE must be answered with 0, since any other result stops the creation of the window.
    return msg == WM_CREATE ? 0 : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class fake_test : public ::testing::Test {
protected:
    void SetUp() override {
        log_of_client.clear();
        // The Win functions act on the installed instance, so this comes before anything that
        // creates or touches a window.
        install_window_system(&ws);
        ws.register_class("Tiny", logging_client, CS_SIZEREDRAW);
        frame = ws.create_std_window(HWND_DESKTOP, WS_VISIBLE, FRAME_FLAGS_MAIN, "Tiny", "t", 1, &client);
        ASSERT_NE(frame, NULLHANDLE);
        // Delivers what creation and showing left pending, the first paint included. The log is
        // cleared afterwards, so tests count only the messages they cause.
        ws.pump();
        log_of_client.clear();
    }
    void TearDown() override {
        // The window goes while ws is still installed, because logging_client hands the messages
        // it gets to WinDefWindowProc.
        ws.destroy_window(frame);
        install_window_system(nullptr);
    }
    fake_window_system ws;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};

TEST_F(fake_test, paint_waits_for_empty_queue_and_covers_union_of_invalid_rects) {
    // The union takes the outermost edge on each side: left 10 and top 20 from a, bottom 5 and
    // right 110 from b, giving {10, 5, 110, 20}.
    const RECTL a{10, 10, 20, 20}, b{100, 5, 110, 15};
    WinInvalidateRect(client, &a, 0);
    ws.move(1, 1);
    WinInvalidateRect(client, &b, 0);
    ws.move(2, 2);
    ws.pump();

    // Both invalidations end in a single WM_PAINT, and it comes after both moves although the
    // first invalidation was made before either of them. The two moves are not merged.
    ASSERT_EQ(log_of_client.size(), 3u);
    EXPECT_EQ(log_of_client[0].msg, WM_MOUSEMOVE);
    EXPECT_EQ(log_of_client[1].msg, WM_MOUSEMOVE);
    EXPECT_EQ(log_of_client[2].msg, WM_PAINT);
    EXPECT_EQ(log_of_client[2].update, (RECTL{10, 5, 110, 20}));
    EXPECT_FALSE(ws.invalid_rect().has_value()) << "begin_paint validates";
}

TEST_F(fake_test, invalid_rect_is_cut_to_the_client_and_empty_rects_paint_nothing) {
    // The second rectangle is empty because its left and right edges are both 30. The first keeps
    // only its part inside the client, so -50 becomes 0, 5000 becomes the client width of 640, and
    // the upper edge stays 10.
    const RECTL outside{-50, -50, 5000, 10}, empty{30, 30, 30, 40};
    WinInvalidateRect(client, &empty, 0);
    EXPECT_FALSE(ws.invalid_rect().has_value());
    WinInvalidateRect(client, &outside, 0);
    EXPECT_EQ(ws.invalid_rect(), (RECTL{0, 0, 640, 10}));
    // Every request is logged, even the empty one that left nothing to paint.
    EXPECT_EQ(ws.invalidations().size(), 2u);
}

TEST_F(fake_test, close_through_default_procedure_ends_the_loop) {
    ws.post(WM_CLOSE);
    ws.move(3, 3);  // posted after the close, so it is still delivered before the quit message
    ws.pump();
    EXPECT_TRUE(ws.quit_seen());
    // Two entries, the close and the move: the quit message ends the loop and never reaches the
    // client procedure.
    ASSERT_EQ(log_of_client.size(), 2u);
    EXPECT_EQ(log_of_client[1].msg, WM_MOUSEMOVE);
}

TEST_F(fake_test, menu_items_in_submenus_need_the_include_submenus_flag) {
    HWND menu = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU);
    ASSERT_EQ(menu, fake_window_system::menu_hwnd);
    ASSERT_TRUE(ws.menu_checked(IDM_WORLD_COORDINATE)) << "initial check marks come from the resource";

    // The first parameter holds the item id and the include-submenus flag, the second a mask and
    // the new bits. With the flag at 0 the search stops at the top level and item 64 is not found.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(64, 0), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    EXPECT_FALSE(ws.menu_checked(IDM_BOX_CLIPPING));
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(64, 1), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    EXPECT_TRUE(ws.menu_checked(IDM_BOX_CLIPPING));
    EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(64, 1), MPFROMSHORT(MIA_CHECKED)), MIA_CHECKED);
    // The mask names the check bit and the value is 0, so the bit is cleared.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(72, 1), MPFROM2SHORT(MIA_CHECKED, 0));
    EXPECT_FALSE(ws.menu_checked(IDM_WORLD_COORDINATE));
    EXPECT_EQ(ws.menu_attr(IDM_OBJECTS), MIA_DISABLED) << "other bits are left alone";

    WinSendMsg(menu, MM_SETITEMTEXT, MPFROM2SHORT(85, 1), MPFROMP("Walking..."));
    EXPECT_EQ(ws.menu_text(IDM_WALK), "Walking...");
}

// ---- Dialogs -------------------------------------------------------------

// A region-dialog procedure: limits u-min to 3 characters, fills it, closes on its OK
// button with the text it read, on any other command with DID_CANCEL.
std::string read_at_ok;
// Makes region_like_proc swallow commands, so its dialog cannot be dismissed. A test that sets it
// must reset it, or later dialogs using that procedure fail too.
bool ignore_commands = false;

MRESULT region_like_proc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        // The limit comes before the text so that it applies to the procedure's own text as well:
        // "-3.142" is kept as "-3.".
        WinSendDlgItemMsg(dlg, ID_REGION_U_MIN, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
        WinSetDlgItemText(dlg, ID_REGION_U_MIN, "-3.142");
        return 0;
    case WM_COMMAND: {
        if (ignore_commands) return 0;
        char buf[32];
        WinQueryDlgItemText(dlg, ID_REGION_U_MIN, sizeof buf, buf);
        read_at_ok = buf;
        // Cancelling with Esc also arrives as a command, with an id other than the OK button's,
        // and so ends in DID_CANCEL.
        WinDismissDlg(dlg, SHORT1FROMMP(mp1) == ID_REGION_OK ? DID_OK : DID_CANCEL);
        return 0;
    }
    default: return WinDefDlgProc(dlg, msg, mp1, mp2);
    }
}

TEST_F(fake_test, dialog_fields_keep_the_procedure_text_limit) {
    DLGPARAM param{4, 2};
    // The script plays after WM_INITDLG, when the limit of 3 is already in force, so typing
    // "12345" leaves "123". Cutting the text is not a script fault, as the last check shows.
    ws.script_dialog(DLG_REGION).set_text(ID_REGION_U_MIN, "12345").press(ID_REGION_OK);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, region_like_proc, 0, DLG_REGION, &param), DID_OK);
    EXPECT_EQ(read_at_ok, "123");
    ASSERT_EQ(ws.dialogs().size(), 1u);
    const dialog_record& d = ws.dialogs()[0];
    EXPECT_EQ(d.texts_at_init.at(ID_REGION_U_MIN), "-3.") << "the procedure's own text is cut to the limit too";
    EXPECT_EQ(d.texts_at_close.at(ID_REGION_U_MIN), "123");
    EXPECT_EQ(d.text_limits.at(ID_REGION_U_MIN), 3);
    ASSERT_TRUE(d.params.has_value());
    EXPECT_EQ(d.params->index, 2);
    EXPECT_TRUE(ws.take_script_faults().empty());
}

TEST_F(fake_test, dialog_outcomes_without_a_usable_script) {
    struct outcome_case {
        const char* name;
        ULONG template_id;
        bool script;
        bool ignore;
        ULONG result;
        size_t faults;
    };
    const outcome_case cases[] = {
        {"unscripted dialog is cancelled by Esc", DLG_REGION, false, false, DID_CANCEL, 0},
        {"script that never dismisses", DLG_REGION, true, true, DID_ERROR, 1},
        {"template the program lacks", 206, false, false, DID_ERROR, 0},
    };
    for (const outcome_case& c : cases) {
        SCOPED_TRACE(c.name);
        ignore_commands = c.ignore;
        if (c.script) ws.script_dialog(c.template_id).set_text(ID_REGION_U_MAX, "1");
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, region_like_proc, 0, c.template_id, nullptr), c.result);
        // The case before the last one was scripted, so finding false for the missing template
        // shows that even a dialog that could not open leaves its own record.
        EXPECT_EQ(ws.dialogs().back().scripted, c.script);
        // Taking the faults also empties the list, so each case counts only its own.
        EXPECT_EQ(ws.take_script_faults().size(), c.faults);
    }
    ignore_commands = false;
}

TEST_F(fake_test, script_for_another_dialog_is_a_fault_and_stays_queued) {
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    // The queued script names another template, so the region dialog runs as if unscripted and is
    // cancelled.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, region_like_proc, 0, DLG_REGION, nullptr), DID_CANCEL);
    EXPECT_EQ(ws.take_script_faults().size(), 1u);
    EXPECT_EQ(ws.unused_scripts(), 1u);
}

MRESULT default_only_proc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(dlg, msg, mp1, mp2); }

TEST_F(fake_test, default_dialog_procedure_closes_on_a_command) {
    ws.script_dialog(DLG_ABOUT).press(ID_ABOUT_OK);
    // The default procedure dismisses with the id of the command itself, not with DID_OK.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, default_only_proc, 0, DLG_ABOUT, nullptr), 5501u);
    EXPECT_TRUE(ws.take_script_faults().empty());
}

// ---- Recording surface ---------------------------------------------------

TEST(recording_surface_test, records_the_state_each_operation_found_and_forwards_it) {
    raster_surface pixels(8, 8);
    recording_surface rec(&pixels);
    rec.set_color(CLR_RED);
    rec.set_area_color(CLR_BLUE);
    rec.set_current_position({1, 1});
    rec.line({5, 1});
    rec.set_mix(FM_INVERT);
    rec.set_line_type(LINETYPE_ALTERNATE);
    rec.box(DRO_OUTLINE, {6, 6});

    const std::vector<surface_op> lines = rec.ops_of(surface_op_kind::line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].state.position, (POINTL{1, 1})) << "a line's state holds its start";
    EXPECT_EQ(lines[0].state.colour, CLR_RED);
    EXPECT_EQ(lines[0].state.area_colour, CLR_BLUE);
    const std::vector<surface_op> boxes = rec.ops_of(surface_op_kind::box);
    ASSERT_EQ(boxes.size(), 1u);
    // The line moved the current position from {1, 1} to its end {5, 1}, which is where the box
    // starts.
    EXPECT_EQ(boxes[0].state.position, (POINTL{5, 1}));
    EXPECT_EQ(boxes[0].state.mix, FM_INVERT);
    EXPECT_EQ(boxes[0].state.line_type, LINETYPE_ALTERNATE);
    EXPECT_EQ(rec.drawing_count(), 2u);
    // Pixel (3, 1) lies midway along the line and outside the box, which covers x 5 to 6, so only
    // the line can have changed it.
    EXPECT_NE(pixels.pixel(3, 1), 0xFF000000u) << "the line reached the inner surface";

    rec.set_recording(false);
    rec.set_color(CLR_GREEN);
    rec.set_recording(true);
    rec.erase();
    EXPECT_EQ(rec.ops().back().state.colour, CLR_GREEN) << "state is kept while not recording";
    // Only the red setting was recorded; the green one changed the state without leaving an
    // operation.
    EXPECT_EQ(rec.count(surface_op_kind::set_color), 1u);
}

TEST(recording_surface_test, keeps_polygon_points_of_every_call) {
    // No inner surface is given: recording works without one.
    recording_surface rec;
    POINTL first[] = {{4, 0}, {4, 4}};
    POINTL second[] = {{9, 9}, {8, 9}, {8, 8}};
    POLYGON a{2, first}, b{3, second};
    rec.set_current_position({0, 0});
    rec.polygons(1, &a, POLYGON_BOUNDARY, POLYGON_EXCL);
    rec.polygons(1, &b, 0, POLYGON_EXCL);
    first[0] = {-1, -1};  // the caller's buffer is reused between calls

    const std::vector<surface_op> polys = rec.ops_of(surface_op_kind::polygons);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].options, POLYGON_BOUNDARY);
    ASSERT_EQ(rec.polygon_points(polys[0], 0).size(), 2u);
    // Still {4, 0} although first[0] now holds {-1, -1}, so the points were copied when the call
    // was made.
    EXPECT_EQ(rec.polygon_points(polys[0], 0)[0], (POINTL{4, 0}));
    ASSERT_EQ(rec.polygon_points(polys[1], 0).size(), 3u);
    EXPECT_EQ(rec.polygon_points(polys[1], 0)[2], (POINTL{8, 8}));
}

TEST(recording_surface_test, records_batches_as_the_operations_they_stand_for) {
    raster_surface batched_pixels(12, 12), single_pixels(12, 12);
    recording_surface batched(&batched_pixels), single(&single_pixels);
    // Points are taken in pairs, giving the lines {1, 1} to {6, 3} and {2, 9} to {9, 9}. The odd
    // fifth point only moves the current position.
    const POINTL ends[] = {{1, 1}, {6, 3}, {2, 9}, {9, 9}, {4, 4}};
    POINTL cell_a[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, cell_b[] = {{6, 6}, {10, 7}, {8, 10}};
    // The empty polygon in the middle must leave no operation behind.
    const POLYGON cells[] = {{4, cell_a}, {0, nullptr}, {3, cell_b}};

    batched.disjoint_lines(5, ends);
    batched.polygon_series(3, cells, POLYGON_BOUNDARY, POLYGON_EXCL);
    for (int k = 0; k + 1 < 5; k += 2) {
        single.set_current_position(ends[k]);
        single.line(ends[k + 1]);
    }
    single.set_current_position(ends[4]);
    for (const POLYGON& p : cells) {
        if (p.ulPoints == 0) continue;
        single.set_current_position(p.aPointl[0]);
        single.polygons(1, &p, POLYGON_BOUNDARY, POLYGON_EXCL);
    }

    // Nine operations each: a move and a line for both pairs, one move to the odd point, then a
    // move and a polygon for both non-empty cells.
    ASSERT_EQ(batched.ops().size(), single.ops().size());
    for (size_t i = 0; i < single.ops().size(); ++i) {
        EXPECT_EQ(batched.ops()[i].kind, single.ops()[i].kind) << i;
        EXPECT_EQ(batched.ops()[i].point, single.ops()[i].point) << i;
        EXPECT_EQ(batched.ops()[i].state.position, single.ops()[i].state.position) << i;
    }
    const auto polys = batched.ops_of(surface_op_kind::polygons);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(batched.polygon_points(polys[1], 0).size(), 3u);
    EXPECT_EQ(batched_pixels.buffer(), single_pixels.buffer()) << "the batches reached the inner surface";
    // A polygon leaves the position at its starting point, here the first point of cell_b.
    EXPECT_EQ(batched.current_position(), (POINTL{6, 6}));
}

}  // namespace
