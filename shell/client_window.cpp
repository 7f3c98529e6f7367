#include "shell/client_window.h"
#include "shell/surface_commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "library/model_library.h"
#include "library/navigation.h"
#include "library/scene_session.h"
#include "model/busy_pointer.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/commands.h"
#include "shell/direct_manipulation.h"
#include "shell/model_files.h"
#include "shell/settings.h"
#include "shell/shell_flags.h"
#include "shell/status_line.h"
#include "shell/title_screen.h"

namespace {

constexpr int mini_vr_moves_per_step = 7;  // steer when more moves than this have arrived

// Read the files of the command line, once the title has been shown.
constexpr ULONG WM_OPEN_STARTUP_FILES = WM_USER + 3;

POINTL point_from(MPARAM mp1) { return POINTL{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)}; }
// The KC_ shift flags that button and move messages carry in the high word of mp2.
USHORT shift_flags_of(MPARAM mp2) { return USHORT2FROMMP(mp2); }

void show_creation_failure(HWND hwnd, const char* text) {
    WinMessageBox(HWND_DESKTOP, hwnd, text, "", 0, MB_OKCANCEL | MB_CRITICAL);
}

}  // namespace

namespace {

bool other_buttons_held(int16_t a, int16_t b) { return a == 1 || b == 1; }

void capture_unless_held(HWND hwnd, int16_t other1, int16_t other2) {
    if (!other_buttons_held(other1, other2)) WinSetCapture(HWND_DESKTOP, hwnd);
}

void release_unless_held(int16_t other1, int16_t other2) {
    if (!other_buttons_held(other1, other2)) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void on_create(HWND hwnd) {
    start_scene();
    scene.hwnd = hwnd;
    SIZEL page{WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)};
    scene.hdc = WinOpenWindowDC(hwnd);
    if (scene.hdc == NULLHANDLE) show_creation_failure(hwnd, "Open Window DC Failed...");
    scene.hps = GpiCreatePS(0, scene.hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    if (!scene.hps) show_creation_failure(hwnd, "Create PS Failed...");
    DevQueryCaps(scene.hdc, CAPS_HORIZONTAL_RESOLUTION, 1, &scene.horizontal_resolution);
    DevQueryCaps(scene.hdc, CAPS_VERTICAL_RESOLUTION, 1, &scene.vertical_resolution);
    create_label_font(scene.hps, "Tms Rmn");
    drag = drag_state{};
    status_line = status_line_state{};
    export_settings = export_settings_record{};
    restore_saved_options(hwnd);
    load_recent_files(hwnd);
}

void on_size(MPARAM mp2) { size_scene(scene, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)); }

void on_paint(HWND hwnd) {
    if (shell.title_shown == 0) {
        title_animation();
        ++shell.title_shown;
        if (!startup_files.empty()) WinPostMsg(hwnd, WM_OPEN_STARTUP_FILES, 0, 0);
    }
    RECTL update{};
    HPS hps = WinBeginPaint(hwnd, nullptr, &update);
    WinFillRect(hps, &update, CLR_BLACK);
    display_all(scene, 0);
    WinEndPaint(hps);
}

bool is_escape(MPARAM mp1, MPARAM mp2) {
    return (USHORT1FROMMP(mp1) & KC_VIRTUALKEY) != 0 && USHORT2FROMMP(mp2) == VK_ESC;
}

// True when Esc or button 3 waits in the queue: steps queued before it are not taken.
bool stop_is_queued(HWND hwnd) {
    QMSG m;
    if (WinPeekMsg(0, &m, hwnd, WM_BUTTON3DOWN, WM_BUTTON3DOWN, PM_NOREMOVE)) return true;
    return WinPeekMsg(0, &m, hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) && is_escape(m.mp1, m.mp2);
}

// Drops the presses and double clicks of buttons 1 and 2 still queued, and the walk's
// repeat; their releases stay, so the button flags and the capture end as usual.
void drop_queued_steps(HWND hwnd) {
    static constexpr ULONG steps[] = {WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN, WM_BUTTON2DBLCLK, WM_TIMER};
    QMSG m;
    for (ULONG msg : steps)
        while (WinPeekMsg(0, &m, hwnd, msg, msg, PM_REMOVE)) {
        }
    WinStopTimer(0, hwnd, walk_repeat_timer);
}

// A walk step on button 1 (+1) or button 2 (-1); Mini VR keeps its flag and its pointer.
void walk_on_button(float factor) {
    if (stop_is_queued(scene.hwnd)) {
        drop_queued_steps(scene.hwnd);
        return;
    }
    const int16_t was_mini_vr = shell.mini_vr_mode;
    reset_navigation_modes();
    shell.walk_mode = 1;
    if (was_mini_vr == 1) shell.mini_vr_mode = 1;
    click_tone();
    const busy_scope busy(shell.mini_vr_mode == 1 ? busy_feedback::quiet : busy_feedback::shown);
    walk_step(scene, factor);
    click_tone();
    // Held, the button walks on: the repeat comes as WM_TIMER.
    WinStartTimer(0, scene.hwnd, walk_repeat_timer, walk_repeat_ms);
}

// The repeat of a held walk button; ends once no single walk button is held.
void on_walk_repeat(HWND hwnd) {
    const bool forward = scene.button1_down == 1 && scene.button2_down != 1;
    const bool back = scene.button2_down == 1 && scene.button1_down != 1;
    if (shell.walk_mode != 1 || (!forward && !back)) {
        WinStopTimer(0, hwnd, walk_repeat_timer);
        return;
    }
    walk_on_button(forward ? +0.05f : -0.05f);
}

void telescope_on_button(float factor) {
    if (stop_is_queued(scene.hwnd)) {
        drop_queued_steps(scene.hwnd);
        return;
    }
    reset_navigation_modes();
    shell.telescope_mode = 1;
    click_tone();
    const busy_scope busy;
    telescope_step(scene, factor);
}

bool any_button1_mode() {
    return shell.select_mode == 1 || shell.focus_mode == 1 || shell.walk_mode == 1 || scene.screen_zoom_mode == 1 ||
           shell.telescope_mode == 1 || scene.box_mode == 1;
}

void on_button1_down(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    scene.button1_down = 1;
    capture_unless_held(hwnd, scene.button2_down, scene.button3_down);
    shell.press_point = point_from(mp1);
    // With no mode on, the press may become a drag of the scene.
    if (!any_button1_mode()) begin_drag(shell.press_point, shift_flags_of(mp2));

    if (shell.select_mode == 1) {
        reset_navigation_modes();
        shell.select_mode = 1;
        click_tone();
        const busy_scope busy;
        pick_models_at(scene, shell.press_point.x, shell.press_point.y);
    }
    if (shell.focus_mode == 1) {
        reset_navigation_modes();
        click_tone();
        const busy_scope busy;
        shift_focus_to(scene, shell.press_point.x, shell.press_point.y);
        click_tone();
    }
    if (shell.walk_mode == 1) walk_on_button(+0.05f);
    if (scene.screen_zoom_mode == 1) {
        reset_navigation_modes();
        scene.screen_zoom_mode = 1;
        screen_zoom_at(scene, shell.press_point.x, shell.press_point.y);
    }
    if (shell.telescope_mode == 1) telescope_on_button(+0.05f);
    if (scene.box_mode == 1) {
        GpiSetCurrentPosition(scene.hps, &shell.press_point);
        shell.band_corner = shell.press_point;
    }
}

void invalidate_clip_box(HWND hwnd) {
    RECTL box{scene.clip_box[clip_left], scene.clip_box[clip_bottom], scene.clip_box[clip_right],
              scene.clip_box[clip_top]};
    WinInvalidateRect(hwnd, &box, 0);
}

// True when the release ended a drag with a new picture.
bool on_button1_up(HWND hwnd) {
    scene.button1_down = 0;
    release_unless_held(scene.button2_down, scene.button3_down);
    if (scene.button2_down != 1) WinStopTimer(0, hwnd, walk_repeat_timer);
    const bool drew = end_drag();
    if (scene.screen_zoom_mode == 1) {
        reset_navigation_modes();
        display_all(scene, 1);
    }
    if (scene.box_mode == 1) {
        const POINTL a = shell.press_point;
        const POINTL b = shell.last_mouse_point;
        if (shell.cut_on == 1) {
            scene.clip_box[clip_right] = static_cast<int16_t>(a.x > b.x ? a.x : b.x);
            scene.clip_box[clip_top] = static_cast<int16_t>(a.y > b.y ? a.y : b.y);
            scene.clip_box[clip_left] = static_cast<int16_t>(a.x < b.x ? a.x : b.x);
            scene.clip_box[clip_bottom] = static_cast<int16_t>(a.y < b.y ? a.y : b.y);
        }
        GpiSetColor(scene.hps, CLR_BLACK);
        GpiBox(scene.hps, DRO_OUTLINE, &shell.last_mouse_point, 0, 0);
        if (shell.cut_on == 1) invalidate_clip_box(hwnd);
    }
    return drew;
}

void on_button2_down(HWND hwnd);

void on_button1_double_click(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // Walk and telescope count every press: the second of a quick pair is one more step.
    if (shell.walk_mode == 1 || shell.telescope_mode == 1) {
        on_button1_down(hwnd, mp1, mp2);
        return;
    }
    shell.press_point = point_from(mp1);
    if (shell.mini_vr_mode == 1 || shell.walk_mode == 1) return;
    {
        const busy_scope busy;
        pick_models_at(scene, shell.press_point.x, shell.press_point.y);
    }
    click_tone();
}

void on_button2_down(HWND hwnd) {
    scene.button2_down = 1;
    capture_unless_held(hwnd, scene.button1_down, scene.button3_down);
    if (shell.walk_mode == 1) walk_on_button(-0.05f);
    if (shell.telescope_mode == 1) telescope_on_button(-0.05f);
}

// The common part of the two stops: Mini VR ends with a rebuilt scene, every mode ends,
// the steps still queued are dropped and a drag ends with its full picture.
void stop_modes() {
    drop_queued_steps(scene.hwnd);
    end_drag();
    if (shell.mini_vr_mode == 1) {
        shell.mini_vr_mode = 0;
        rebuild_scene(scene);
    }
    reset_navigation_modes();
    end_pointer_modes();
    // Clipping is off now: its item must not say otherwise.
    set_menu_check(scene.hwnd, IDM_BOX_CLIPPING, false);
}

// Esc, pressed or released.
void stop_everything(HWND hwnd) {
    stop_modes();
    show_arrow_pointer();
    set_menu_text(hwnd, IDM_WALK, "Walk Stoped");
}

void on_button3_down(HWND hwnd) {
    scene.button3_down = 1;
    capture_unless_held(hwnd, scene.button1_down, scene.button2_down);
    click_tone();
    show_arrow_pointer();
    set_menu_text(hwnd, IDM_WALK, "Walk Stoped");
    stop_modes();
}

void centre_pointer(HWND hwnd) {
    POINTL centre{scene.centre_x, scene.centre_y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &centre, 1);
    WinSetPointerPos(HWND_DESKTOP, centre.x, centre.y);
}

void draw_rubber_band() {
    GpiSetLineType(scene.hps, LINETYPE_ALTERNATE);
    GpiSetMix(scene.hps, FM_INVERT);
    GpiBox(scene.hps, DRO_OUTLINE, &shell.band_corner, 0, 0);
    GpiBox(scene.hps, DRO_OUTLINE, &shell.last_mouse_point, 0, 0);
    GpiSetMix(scene.hps, FM_OVERPAINT);
    GpiSetLineType(scene.hps, LINETYPE_DEFAULT);
    shell.band_corner = shell.last_mouse_point;
}

bool any_model_in_use() {
    bool found = false;
    for_each_model_in_use([&](model&) { found = true; });
    return found;
}

// True when the move drew a new picture (a Mini VR step or a drag frame).
bool on_mouse_move(HWND hwnd, MPARAM mp1) {
    shell.last_mouse_point = point_from(mp1);
    if (scene.move_count < INT16_MAX) ++scene.move_count;
    bool drew = false;
    if (shell.mini_vr_mode == 1 && scene.move_count > mini_vr_moves_per_step) {
        scene.box_mode = 0;
        set_menu_check(hwnd, IDM_BOX_CLIPPING, false);
        const HPOINTER move_pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_MOVE, 0);
        if (shell.mini_vr_centred == 0) {
            show_pointer(move_pointer);
            centre_pointer(hwnd);
            scene.move_count = 0;
            ++shell.mini_vr_centred;
        } else if (!any_model_in_use()) {
            // Nothing to steer: say so once and leave the mode.
            show_query_message("No model is initialized.");
            shell.mini_vr_mode = 0;
            stop_everything(hwnd);
        } else {
            show_pointer(move_pointer);
            mini_vr_steer(scene, shell.last_mouse_point.x, shell.last_mouse_point.y);
            scene.move_count = 0;
            centre_pointer(hwnd);
            drew = true;
        }
    }
    if (scene.box_mode == 1 && scene.button1_down == 1) draw_rubber_band();
    if (scene.button1_down == 1 && drag_to(hwnd, shell.last_mouse_point)) drew = true;
    return drew;
}

void on_destroy(HWND hwnd) {
    WinStopTimer(0, hwnd, walk_repeat_timer);
    GpiDestroyPS(scene.hps);
    scene.hps = nullptr;
    clear_all_models();
    release_models();
}

}  // namespace

namespace {

// Commands that are one drawing pass and open no dialog: their time is the pass's.
bool is_drawing_command(USHORT id) {
    switch (id) {
    case IDM_REDRAW: case IDM_CONSTRUCTION: case IDM_VISUAL_BOUND: case IDM_IMAGE_MESH: case IDM_WIRE_FRAME:
    case IDM_COVER_SURFACE: case IDM_WORLD_COORD: case IDM_SELECT_ALL: case IDM_DISPLAY_ALL: case IDM_CLEAR_ALL:
        return true;
    default: return false;
    }
}

// Each pass's time goes to the file named by ORBALIND_FRAME_LOG, when there is one.
void log_pass(const char* kind, double ms) {
    static const char* path = std::getenv("ORBALIND_FRAME_LOG");
    if (!path || !*path) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %.3f\n", kind, ms);
        std::fclose(f);
    }
}

// The message's work; true when it was a drawing pass (its time goes to the status line).
bool handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_CREATE: on_create(hwnd); return false;
    case WM_SIZE: on_size(mp2); return false;
    case WM_PAINT: {
        const bool first = shell.title_shown == 0;
        on_paint(hwnd);
        return !first;
    }
    case WM_ERASEBACKGROUND: result = 1; return false;
    case WM_COMMAND: dispatch_command(hwnd, mp1, mp2); return is_drawing_command(USHORT1FROMMP(mp1));
    case WM_BUTTON1DOWN: on_button1_down(hwnd, mp1, mp2); return true;
    case WM_BUTTON1UP: return on_button1_up(hwnd);
    case WM_BUTTON1DBLCLK: on_button1_double_click(hwnd, mp1, mp2); return true;
    case WM_BUTTON2DOWN: on_button2_down(hwnd); return true;
    case WM_BUTTON2DBLCLK:
        if (shell.walk_mode == 1 || shell.telescope_mode == 1) on_button2_down(hwnd);
        return true;
    case WM_BUTTON3DOWN: on_button3_down(hwnd); return false;
    case WM_BUTTON2UP:
        scene.button2_down = 0;
        release_unless_held(scene.button1_down, scene.button3_down);
        if (scene.button1_down != 1) WinStopTimer(0, hwnd, walk_repeat_timer);
        return false;
    case WM_BUTTON3UP:
        scene.button3_down = 0;
        release_unless_held(scene.button1_down, scene.button2_down);
        return false;
    case WM_CHAR:
        if (is_escape(mp1, mp2)) {
            stop_everything(hwnd);
            return false;
        }
        return key_pressed(mp1, mp2);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, mp1);
    case WM_MOUSEWHEEL: return wheel_turned(SHORT1FROMMP(mp2), USHORT2FROMMP(mp2));
    case WM_TIMER:
        if (USHORT1FROMMP(mp1) == walk_repeat_timer) on_walk_repeat(hwnd);
        return true;
    case WM_FILESDROPPED: open_model_files(hwnd, WinTakeDroppedFiles(hwnd)); return false;
    case WM_OPEN_STARTUP_FILES: open_model_files(hwnd, std::exchange(startup_files, {})); return false;
    case WM_DESTROY: on_destroy(hwnd); return false;
    default: result = WinDefWindowProc(hwnd, msg, mp1, mp2); return false;
    }
}

}  // namespace

MRESULT client_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    scene.hwnd = hwnd;
    const auto start = std::chrono::steady_clock::now();
    MRESULT result = 0;
    const bool pass = handle(hwnd, msg, mp1, mp2, result);
    if (msg == WM_DESTROY) return result;
    if (pass) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        note_drawing_pass(ms);
        log_pass(shell.dragging == 1 ? "drag" : "pass", ms);
    }
    settle_pointer();
    update_status_line(hwnd);
    return result;
}
