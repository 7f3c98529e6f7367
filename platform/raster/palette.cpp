/*
 * Hands the index straight to colour_index_rgb and holds no colours itself.
 */
#include "platform/raster/palette.h"

#include "platform/colour_rgb.h"

uint32_t palette_pixel(LONG colour) { return colour_index_rgb(colour); }
