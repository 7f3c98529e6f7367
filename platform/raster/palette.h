// The 16-colour palette of the colour indexes, on a black background, as 0xFFRRGGBB pixels.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

// The pixel of a colour index; an unknown index gives the default (white) foreground.
uint32_t palette_pixel(LONG colour);
