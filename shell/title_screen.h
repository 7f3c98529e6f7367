// The welcome sequence: patterned bands, the welcome text with its shadow, a fade to black.
#pragma once

#include "platform/pm_types.h"

// Draws the sequence into the client window with its pauses (about seven seconds).
void title_animation();

// Leaves the attributes of presentation space `ps` (character set, mode, box and shear, mix,
// colours, pattern) exactly as the sequence leaves them, without drawing or pausing:
// a picture drawn afterwards is the one the window shows after its first paint.
void leave_title_state(HPS ps);
