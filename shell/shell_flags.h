// The shell's process-wide flags and mouse points, and the pointer helpers.
// Owned by the window procedure and the command dispatcher; the core only reads
// `mini_vr_mode` and shows the pointers.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"
#include "render/picture_style.h"
#include "view/projection.h"

struct shell_state {
    int16_t select_mode = 0;     // the next button-1 press picks models
    int16_t focus_mode = 0;      // the next button-1 press shifts the focus
    int16_t walk_mode = 0;       // button 1 walks forward, button 2 back
    int16_t mini_vr_mode = 0;    // walking steered by the pointer; always with walk_mode
    int16_t mini_vr_centred = 0; // 0 until the pointer was centred once in Mini VR
    int16_t telescope_mode = 0;  // button 1 narrows the view, button 2 widens it
    int16_t world_axes_on = 0;   // world axes after every redraw
    int16_t sound_on = 0;        // click tone after navigation steps
    int16_t shaded_on = 0;       // covered models lit, through the depth buffer
    int16_t height_colours_on = 0; // covered models coloured by height, with a colour bar
    int16_t smooth_edges_on = 0; // lines, outlines and text without stair steps
    colour_map_kind colour_map = colour_map_kind::viridis;  // of the height colours
    int16_t dialog_cancelled = 0;// the last parameter dialog ended with CANCEL
    int16_t eye_screen_set = 0;  // the observer was confirmed once
    int32_t cut_on = 0;          // a button-1 drag defines the clip box
    HWND help_instance = 0;      // 0 when there is no help
    int16_t title_shown = 0;     // the title animation runs while this is 0
    // Device points, pixels, origin lower left, y upwards.
    POINTL press_point{};        // last button-1 press or double click
    POINTL last_mouse_point{};   // last mouse move
    POINTL band_corner{};        // opposite corner of the rubber band drawn last
    int16_t dragging = 0;        // the scene follows a button-1 drag
    // The model index of each parameter dialog's creation parameter.
    struct {
        USHORT region = 0, transform = 0, eye_screen = 0, image = 0, mesh = 0;
    } dialog_index;
};

extern shell_state shell;

// Reprojection while the shell's modes are as they are: quiet during Mini VR, whose
// steps keep the box and the pointer as they are.
inline reprojection shell_reprojection() {
    return shell.mini_vr_mode == 1 ? reprojection::quiet : reprojection::full;
}

// The picture style the flags choose.
picture_style shell_picture_style();
// Sets the flags from a picture style.
void set_shell_picture_style(const picture_style& style);
// Initial values of the flags (all modes off, world axes on).
void init_shell_flags();
// Clears select, focus, Mini VR, telescope and walk modes, in that order.
void reset_navigation_modes();
// Clears screen zoom, box mode and the move counter.
void end_pointer_modes();
// Queries the arrow and wait pointers, installs them as the core's busy pointer, and
// clears the pointer modes and button flags.
void init_pointer_state();
// The wait pointer, then the pointer of the current mode, around every lengthy action.
// Brackets nest: the wait pointer stays until the outermost one ends, so a long step
// does not flicker once per model.
void show_busy_pointer();
void show_arrow_pointer();
// The pointer of the current mode: the hand while dragging, the move pointer while Mini
// VR steers, a cross for Select and Cut, the arrow otherwise.
HPOINTER mode_pointer();
// Shows `pointer` unless it is the one shown already.
void show_pointer(HPOINTER pointer);
// After a message: closes brackets left open and shows the mode's pointer.
void settle_pointer();
// The click tone, 40 Hz for 30 ms, when sound is on.
void click_tone();
