// The status line under the picture: the mode, the models in use and active, the eye,
// and how long the last drawing pass took. Owns only its own record; reads the shell
// flags, the model sets and the observer.
#pragma once

#include <string>

#include "platform/pm_types.h"

struct status_line_state {
    double last_pass_ms = -1;    // duration of the last drawing pass; < 0 before the first
    bool options_pending = false;// an option changed what the next redraw shows
    std::string shown;           // the text set last
};

extern status_line_state status_line;

// The mode's name as the status line shows it.
const char* status_mode_name();
// The whole text for the current state.
std::string status_text();
// Sets the frame's status line (FID_STATUSLINE) when its text changed.
void update_status_line(HWND client);
// A drawing pass of `ms` milliseconds ended; it also shows the options' changes.
void note_drawing_pass(double ms);
// An option now differs from the picture on screen, until the next pass.
void note_options_changed();
