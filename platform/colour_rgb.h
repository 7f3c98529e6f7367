// The red, green and blue of every colour index, on the black background: the one
// table that the pixel surface, the vector surface and the lit views share.
#pragma once

#include <cstdint>

#include "platform/pm_constants.h"
#include "platform/pm_types.h"

// 0xFFRRGGBB of a colour index; an unknown index gives the default (white) foreground.
constexpr uint32_t colour_index_rgb(LONG colour) {
    switch (colour) {
    case CLR_BLACK: return 0xFF000000;
    case CLR_WHITE: return 0xFFFFFFFF;
    case CLR_BACKGROUND: return 0xFF000000;
    case CLR_BLUE: return 0xFF0000FF;
    case CLR_RED: return 0xFFFF0000;
    case CLR_PINK: return 0xFFFF00FF;
    case CLR_GREEN: return 0xFF00FF00;
    case CLR_CYAN: return 0xFF00FFFF;
    case CLR_YELLOW: return 0xFFFFFF00;
    case CLR_NEUTRAL: return 0xFFFFFFFF;
    case CLR_DARKGRAY: return 0xFF808080;
    case CLR_DARKBLUE: return 0xFF000080;
    case CLR_DARKRED: return 0xFF800000;
    case CLR_DARKPINK: return 0xFF800080;
    case CLR_DARKGREEN: return 0xFF008000;
    case CLR_DARKCYAN: return 0xFF008080;
    case CLR_BROWN: return 0xFF808000;
    case CLR_PALEGRAY: return 0xFFCCCCCC;
    default: return 0xFFFFFFFF;
    }
}
