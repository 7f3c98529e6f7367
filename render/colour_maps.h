// Perceptual colour maps for colouring by height: viridis, cividis and grey, each a
// table of evenly spaced colours between which values are interpolated. Pure functions.
#pragma once

#include <cstdint>

enum class colour_map_kind { viridis, cividis, grey };

struct rgb_colour {
    float r = 0, g = 0, b = 0;  // 0 to 255
};

// The colour of t in [0, 1] (clamped; NaN gives the first colour): 0 the map's first
// colour, 1 its last.
rgb_colour colour_map_at(colour_map_kind map, float t);

// The 0xFFRRGGBB pixel of a colour, each channel rounded and clamped to 0..255.
uint32_t rgb_pixel(rgb_colour c);
