#include "platform/raster/palette.h"

#include "platform/pm_constants.h"

uint32_t palette_pixel(LONG colour) {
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
