// Turning, moving and zooming the scene with the pointer, the wheel and the keys, while
// no menu mode is on; and the walk that repeats while a button is held. Owns the drag
// record; changes the observer and the models only through the navigation actions.
#pragma once

#include "platform/pm_types.h"

// Degrees the eye turns per pixel of drag, and per arrow key.
constexpr float drag_degrees_per_pixel = 0.5f;
constexpr float key_turn_degrees = 5.0f;
// Pixels of Ctrl-drag that make one telescope step.
constexpr int zoom_drag_pixels_per_step = 10;
// A press becomes a drag once the pointer has left this many pixels around it.
constexpr int drag_threshold_pixels = 2;
// The repeat of a held walk button.
constexpr ULONG walk_repeat_ms = 120;
constexpr ULONG walk_repeat_timer = 1;

enum class drag_kind { none, turn, shift, zoom };

struct drag_state {
    drag_kind kind = drag_kind::none;  // none: no button-1 press is waiting to become a drag
    bool moving = false;               // the pointer left the threshold: the scene follows
    POINTL origin{};                   // the press, device pixels, y upwards
    POINTL last{};                     // the position drawn last
    float phi0 = 0, theta0 = 0;        // the eye at the press, degrees
    float view_angle0 = 0;             // the viewing angle at the press, radians
};

extern drag_state drag;

// A button-1 press that no mode took: it may become a drag (Shift: move the active
// models, Ctrl: zoom, else turn). `shift_flags` are the KC_ flags of the press.
void begin_drag(POINTL at, USHORT shift_flags);
// A move while button 1 is held; true when a frame was drawn. A frame is skipped when
// another move is already queued, so the picture shows the latest position.
bool drag_to(HWND client, POINTL at);
// Button 1 released or a stop: ends the drag; the full picture when the scene moved.
// True when a picture was drawn.
bool end_drag();

// Wheel notches: walk (with Ctrl: telescope) one step per notch. True when it drew.
bool wheel_turned(int notches, USHORT shift_flags);
// A key press (WM_CHAR, not Esc); true when the key has a meaning here and it drew.
bool key_pressed(MPARAM mp1, MPARAM mp2);
