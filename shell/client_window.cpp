#include "shell/client_window.h"

#include "library/model_library.h"
#include "library/navigation.h"
#include "library/scene_session.h"
#include "model/busy_pointer.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/commands.h"
#include "shell/shell_flags.h"
#include "shell/title_screen.h"

namespace {

constexpr int mini_vr_moves_per_step = 7;  // steer when more moves than this have arrived

POINTL point_from(MPARAM mp1) { return POINTL{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)}; }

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
}

void on_size(MPARAM mp2) { size_scene(scene, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)); }

void on_paint(HWND hwnd) {
    if (shell.title_shown == 0) {
        title_animation();
        ++shell.title_shown;
    }
    RECTL update{};
    HPS hps = WinBeginPaint(hwnd, nullptr, &update);
    WinFillRect(hps, &update, CLR_BLACK);
    display_all(scene, 0);
    WinEndPaint(hps);
}

// A walk step on button 1 (+1) or button 2 (-1); Mini VR keeps its flag and its pointer.
void walk_on_button(float factor) {
    const int16_t was_mini_vr = shell.mini_vr_mode;
    reset_navigation_modes();
    shell.walk_mode = 1;
    if (was_mini_vr == 1) shell.mini_vr_mode = 1;
    click_tone();
    const busy_scope busy(shell.mini_vr_mode == 1 ? busy_feedback::quiet : busy_feedback::shown);
    walk_step(scene, factor);
    click_tone();
}

void telescope_on_button(float factor) {
    reset_navigation_modes();
    shell.telescope_mode = 1;
    click_tone();
    const busy_scope busy;
    telescope_step(scene, factor);
}

void on_button1_down(HWND hwnd, MPARAM mp1) {
    scene.button1_down = 1;
    capture_unless_held(hwnd, scene.button2_down, scene.button3_down);
    shell.press_point = point_from(mp1);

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

void on_button1_up(HWND hwnd) {
    scene.button1_down = 0;
    release_unless_held(scene.button2_down, scene.button3_down);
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
}

void on_button1_double_click(MPARAM mp1) {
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

// The common part of the two stops: Mini VR ends with a rebuilt scene, every mode ends.
void stop_modes() {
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

void on_mouse_move(HWND hwnd, MPARAM mp1) {
    shell.last_mouse_point = point_from(mp1);
    if (scene.move_count < INT16_MAX) ++scene.move_count;
    if (shell.mini_vr_mode == 1 && scene.move_count > mini_vr_moves_per_step) {
        scene.box_mode = 0;
        set_menu_check(hwnd, IDM_BOX_CLIPPING, false);
        const HPOINTER move_pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_MOVE, 0);
        if (shell.mini_vr_centred == 0) {
            WinSetPointer(HWND_DESKTOP, move_pointer);
            centre_pointer(hwnd);
            scene.move_count = 0;
            ++shell.mini_vr_centred;
        } else {
            WinSetPointer(HWND_DESKTOP, move_pointer);
            mini_vr_steer(scene, shell.last_mouse_point.x, shell.last_mouse_point.y);
            scene.move_count = 0;
            centre_pointer(hwnd);
        }
    }
    if (scene.box_mode == 1 && scene.button1_down == 1) draw_rubber_band();
}

bool is_escape(MPARAM mp1, MPARAM mp2) {
    return (USHORT1FROMMP(mp1) & KC_VIRTUALKEY) != 0 && USHORT2FROMMP(mp2) == VK_ESC;
}

void on_destroy() {
    GpiDestroyPS(scene.hps);
    scene.hps = nullptr;
    clear_all_models();
    release_models();
}

}  // namespace

MRESULT client_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    scene.hwnd = hwnd;
    switch (msg) {
    case WM_CREATE: on_create(hwnd); return 0;
    case WM_SIZE: on_size(mp2); return 0;
    case WM_PAINT: on_paint(hwnd); return 0;
    case WM_ERASEBACKGROUND: return 1;
    case WM_COMMAND: dispatch_command(hwnd, mp1, mp2); return 0;
    case WM_BUTTON1DOWN: on_button1_down(hwnd, mp1); return 0;
    case WM_BUTTON1UP: on_button1_up(hwnd); return 0;
    case WM_BUTTON1DBLCLK: on_button1_double_click(mp1); return 0;
    case WM_BUTTON2DOWN: on_button2_down(hwnd); return 0;
    case WM_BUTTON3DOWN: on_button3_down(hwnd); return 0;
    case WM_BUTTON2UP:
        scene.button2_down = 0;
        release_unless_held(scene.button1_down, scene.button3_down);
        return 0;
    case WM_BUTTON3UP:
        scene.button3_down = 0;
        release_unless_held(scene.button1_down, scene.button2_down);
        return 0;
    case WM_CHAR:
        if (is_escape(mp1, mp2)) stop_everything(hwnd);
        return 0;
    case WM_MOUSEMOVE: on_mouse_move(hwnd, mp1); return 0;
    case WM_DESTROY: on_destroy(); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
