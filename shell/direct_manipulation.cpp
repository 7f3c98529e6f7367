/*
 * Turns pointer drags, wheel notches and key presses into changes of the observer or the active
 * models. A press fills the shared `drag` record, moves draw live frames from it once the
 * threshold is passed, and the release clears it and draws the full picture. Turning and zooming
 * are computed from the values stored at the press, while shifting goes on from the position drawn
 * last. The wheel and the keys bypass the record and apply fixed steps at once.
 */
#include "shell/direct_manipulation.h"

#include <cmath>
#include <cstdlib>

#include "library/model_library.h"
#include "library/navigation.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"
#include "view/observer.h"

drag_state drag;

namespace {

constexpr float walk_factor = 0.05f;
constexpr float telescope_factor = 0.05f;

// Shift is tested first, so a press with both Shift and Ctrl moves the models.
drag_kind kind_for(USHORT shift_flags) {
    if (shift_flags & KC_SHIFT) return drag_kind::shift;
    if (shift_flags & KC_CTRL) return drag_kind::zoom;
    return drag_kind::turn;
}

// Each axis is tested by itself and the limit is exclusive: 2 pixels off still counts as a click,
// 3 pixels along x or y start the drag.
bool beyond_threshold(POINTL a, POINTL b) {
    return std::abs(a.x - b.x) > drag_threshold_pixels || std::abs(a.y - b.y) > drag_threshold_pixels;
}

// The eye follows the pointer: right turns phi down (the near side moves right),
// up turns theta up (the near side moves up).
void turn_frame(POINTL at) {
    const float dx = static_cast<float>(at.x - drag.origin.x);
    const float dy = static_cast<float>(at.y - drag.origin.y);
    // Counting from the press keeps skipped frames harmless: 40 pixels right gives phi0 - 20
    // degrees, however many moves were drawn on the way.
    turn_eye_to(scene, drag.phi0 - drag_degrees_per_pixel * dx, drag.theta0 + drag_degrees_per_pixel * dy);
}

void zoom_frame(POINTL at) {
    const double steps = static_cast<double>(at.y - drag.origin.y) / zoom_drag_pixels_per_step;
    // Steps may be fractional or negative. 20 pixels up are 2 steps, so the angle becomes 0.95 *
    // 0.95 = 0.9025 of the one at the press; dragging down widens it.
    const float angle = static_cast<float>(drag.view_angle0 * std::pow(1.0 - telescope_factor, steps));
    set_view_angle(scene, angle);
}

void draw_frame(POINTL at) {
    switch (drag.kind) {
    case drag_kind::turn: turn_frame(at); break;
    case drag_kind::shift: shift_active_models(scene, drag.last, at); break;
    case drag_kind::zoom: zoom_frame(at); break;
    case drag_kind::none: break;
    }
    // The next shift starts here, so this must follow the drawing and must not happen for a
    // skipped move, or that distance would be lost.
    drag.last = at;
}

void step_repeated(int count, float factor, void (*step)(scene_context&, float)) {
    click_tone();
    show_busy_pointer();
    for (int k = 0; k < count; ++k) step(scene, factor);
    click_tone();
    show_arrow_pointer();
}

void turn_by(float dphi, float dtheta) {
    show_busy_pointer();
    turn_eye_to(scene, eye_phi_degrees() + dphi, eye_theta_degrees() + dtheta);
    show_arrow_pointer();
}

}  // namespace

void begin_drag(POINTL at, USHORT shift_flags) {
    drag = drag_state{};
    // An observer never set has nothing to turn: the press stays a plain click.
    if (shell.eye_screen_set != 1) return;
    drag.kind = kind_for(shift_flags);
    drag.origin = at;
    drag.last = at;
    drag.phi0 = eye_phi_degrees();
    drag.theta0 = eye_theta_degrees();
    // These three values are the fixed base of the whole drag; the frames change the observer but
    // not this record of it.
    drag.view_angle0 = view_angle;
}

bool drag_to(HWND client, POINTL at) {
    if (drag.kind == drag_kind::none) return false;
    if (!drag.moving) {
        if (!beyond_threshold(at, drag.origin)) return false;
        drag.moving = true;
        shell.dragging = 1;
        show_pointer(mode_pointer());
    }
    QMSG later;
    // The queued move is left in place and will call again. Returning before draw_frame keeps
    // drag.last at the position last drawn.
    if (WinPeekMsg(0, &later, client, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) return false;
    draw_frame(at);
    return true;
}

bool end_drag() {
    // Both values are copied first because the reset wipes them. Resetting also ends a press that
    // never moved, which returns false and so stays a click.
    const bool moved = drag.moving;
    const drag_kind kind = drag.kind;
    drag = drag_state{};
    shell.dragging = 0;
    if (!moved) return false;
    show_busy_pointer();
    // Live frames may lag behind the pointer; the last one is drawn in full here.
    if (kind == drag_kind::turn)
        rebuild_scene(scene);
    else
        display_all(scene, 0);
    show_arrow_pointer();
    return true;
}

bool wheel_turned(int notches, USHORT shift_flags) {
    if (notches == 0) return false;
    const int count = std::abs(notches);
    // The sign gives the direction and the count the number of steps: -3 notches with Ctrl make
    // three telescope steps of -0.05.
    if (shift_flags & KC_CTRL)
        step_repeated(count, notches > 0 ? telescope_factor : -telescope_factor, telescope_step);
    else
        step_repeated(count, notches > 0 ? walk_factor : -walk_factor, walk_step);
    return true;
}

bool key_pressed(MPARAM mp1, MPARAM mp2) {
    const USHORT flags = USHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return false;
    if (flags & KC_VIRTUALKEY) {
        const USHORT vkey = USHORT2FROMMP(mp2);
        // Home is handled before the check of the observer, since it sets the observer itself; the
        // other keys need one that is already set.
        if (vkey == VK_HOME) {
            show_busy_pointer();
            restore_default_observer(scene);
            show_arrow_pointer();
            return true;
        }
        if (shell.eye_screen_set != 1) return false;
        switch (vkey) {
        case VK_LEFT: turn_by(+key_turn_degrees, 0); return true;
        case VK_RIGHT: turn_by(-key_turn_degrees, 0); return true;
        case VK_UP: turn_by(0, +key_turn_degrees); return true;
        case VK_DOWN: turn_by(0, -key_turn_degrees); return true;
        case VK_PAGEUP: step_repeated(1, walk_factor, walk_step); return true;
        case VK_PAGEDOWN: step_repeated(1, -walk_factor, walk_step); return true;
        default: break;
        }
    }
    // Reached also by virtual keys without a case above, so a key that carries a character as well
    // can still zoom.
    if ((flags & KC_CHAR) && shell.eye_screen_set == 1) {
        const char ch = static_cast<char>(USHORT1FROMMP(mp2));
        if (ch == '+') {
            step_repeated(1, telescope_factor, telescope_step);
            return true;
        }
        if (ch == '-') {
            step_repeated(1, -telescope_factor, telescope_step);
            return true;
        }
    }
    return false;
}
