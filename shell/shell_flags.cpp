/*
 * Keeps the shell's mode flags and chooses the mouse pointer that goes with them. Busy brackets
 * are counted in a depth: the first one opened shows the wait pointer and the last one closed
 * brings back whatever the flags ask for at that moment. The pointer set last is remembered, so
 * asking for it again through show_pointer costs no window call. init_pointer_state has to run
 * before any of this, because the wait and arrow handles are read from the scene record it fills.
 */
#include "shell/shell_flags.h"

#include "model/busy_pointer.h"
#include "model/model.h"
#include "platform/pm.h"

shell_state shell;

namespace {
int busy_depth = 0;
HPOINTER shown_pointer = 0;

void set_pointer_now(HPOINTER pointer) {
    WinSetPointer(HWND_DESKTOP, pointer);
    shown_pointer = pointer;
}
}  // namespace

picture_style shell_picture_style() {
    picture_style st;
    st.shaded = shell.shaded_on == 1;
    st.colours = shell.height_colours_on == 1 ? colour_source::height : colour_source::model;
    st.colour_map = shell.colour_map;
    st.smooth = shell.smooth_edges_on == 1;
    return st;
}

void set_shell_picture_style(const picture_style& st) {
    shell.shaded_on = st.shaded ? 1 : 0;
    shell.height_colours_on = st.colours == colour_source::height ? 1 : 0;
    shell.colour_map = st.colour_map;
    shell.smooth_edges_on = st.smooth ? 1 : 0;
}

void init_shell_flags() {
    shell.select_mode = 0;
    shell.focus_mode = 0;
    shell.walk_mode = 0;
    shell.mini_vr_mode = 0;
    shell.mini_vr_centred = 0;
    shell.telescope_mode = 0;
    shell.world_axes_on = 1;
    shell.sound_on = 0;
    // The drawing flags take the defaults of picture_style itself, so the two cannot drift apart.
    set_shell_picture_style(picture_style{});
    shell.dialog_cancelled = 0;
    shell.eye_screen_set = 0;
    shell.cut_on = 0;
    shell.title_shown = 0;
    shell.dragging = 0;
    shell.dialog_index = {};
}

void reset_navigation_modes() {
    shell.select_mode = 0;
    shell.focus_mode = 0;
    shell.mini_vr_mode = 0;
    shell.telescope_mode = 0;
    shell.walk_mode = 0;
}

void end_pointer_modes() {
    scene.screen_zoom_mode = 0;
    scene.box_mode = 0;
    scene.move_count = 0;
}

void init_pointer_state() {
    scene.arrow_pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, 0);
    scene.wait_pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, 0);
    install_busy_pointer(show_busy_pointer, show_arrow_pointer);
    scene.screen_zoom_mode = 0;
    scene.box_mode = 0;
    scene.button1_down = 0;
    scene.button2_down = 0;
    scene.button3_down = 0;
    scene.move_count = 0;
    busy_depth = 0;
    // With 0 recorded here, the next show_pointer sets any nonzero pointer.
    shown_pointer = 0;
}

void show_busy_pointer() {
    // Only the step from 0 to 1 sets the pointer; nested calls just count.
    if (busy_depth++ == 0) set_pointer_now(scene.wait_pointer);
}

void show_arrow_pointer() {
    // The depth stops at 0, so an unmatched end cannot make a later bracket start below zero and
    // miss its wait pointer.
    if (busy_depth > 0) --busy_depth;
    if (busy_depth == 0) set_pointer_now(mode_pointer());
}

HPOINTER mode_pointer() {
    if (shell.dragging == 1) return WinQuerySysPointer(HWND_DESKTOP, SPTR_HAND, 0);
    // Before the first centring, Mini VR falls through to the tests below.
    if (shell.mini_vr_mode == 1 && shell.mini_vr_centred != 0) return WinQuerySysPointer(HWND_DESKTOP, SPTR_MOVE, 0);
    if (shell.select_mode == 1 || shell.cut_on == 1) return WinQuerySysPointer(HWND_DESKTOP, SPTR_CROSS, 0);
    return scene.arrow_pointer;
}

void show_pointer(HPOINTER pointer) {
    if (pointer != shown_pointer) set_pointer_now(pointer);
}

void settle_pointer() {
    busy_depth = 0;
    show_pointer(mode_pointer());
}

void click_tone() {
    if (shell.sound_on == 1) DosBeep(40, 30);
}
