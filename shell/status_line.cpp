/*
 * Composes one line of text from the shell flags, the model sets and the observer, and passes it
 * to the frame only when it differs from the text set last. Drawing passes and option changes
 * merely leave marks in status_line; the window shows them once update_status_line runs again.
 */
#include "shell/status_line.h"

#include <cstdio>

#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"
#include "view/observer.h"

status_line_state status_line;

namespace {

constexpr const char* options_hint = "F5 redraws with the new options";

float degrees_of(float radians) { return static_cast<float>(radians * 180.0 / orbalind_pi); }

}  // namespace

const char* status_mode_name() {
    // The first match wins. Mini VR runs with walk_mode set too, so it has to be tested before
    // Walk.
    if (shell.mini_vr_mode == 1) return "Mini VR";
    if (shell.walk_mode == 1) return "Walk";
    if (shell.telescope_mode == 1) return "Telescope";
    if (shell.select_mode == 1) return "Select";
    if (shell.cut_on == 1) return "Cut";
    if (shell.focus_mode == 1) return "Shift Focus";
    if (scene.screen_zoom_mode == 1) return "Screen Zoom";
    return "Drag to turn, wheel to walk";
}

std::string status_text() {
    int in_use = 0, active = 0;
    for_each_model_in_use([&](model& m) {
        ++in_use;
        if (m.active == 1) ++active;
    });
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s   |   Models: %d in use, %d active   |   Eye: phi %.1f, theta %.1f, dist %.1f",
                  status_mode_name(), in_use, active, static_cast<double>(degrees_of(eye.phi)),
                  static_cast<double>(degrees_of(eye.theta)), static_cast<double>(view_state.screen_dist));
    std::string text = buffer;
    // The hint takes the place of the drawing time, since that time belongs to a picture with the
    // old options.
    if (status_line.options_pending) {
        text += "   |   ";
        text += options_hint;
    } else if (status_line.last_pass_ms >= 0) {
        // The buffer can be reused because its first content is already copied into `text`.
        std::snprintf(buffer, sizeof buffer, "   |   Drawn in %.1f ms", status_line.last_pass_ms);
        text += buffer;
    }
    return text;
}

void update_status_line(HWND client) {
    std::string text = status_text();
    if (text == status_line.shown) return;
    const HWND line = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_STATUSLINE);
    // Returning before `shown` is updated lets the next call try again with the same text.
    if (line == NULLHANDLE) return;
    WinSetWindowText(line, text.c_str());
    status_line.shown = std::move(text);
}

void note_drawing_pass(double ms) {
    status_line.last_pass_ms = ms;
    status_line.options_pending = false;
}

void note_options_changed() { status_line.options_pending = true; }
