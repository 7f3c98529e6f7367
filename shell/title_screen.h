// The welcome sequence: patterned bands, the welcome text with its shadow, a fade to black.
#pragma once

// Draws the sequence into the client window with its pauses (about seven seconds).
void title_animation();
