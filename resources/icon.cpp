/*
 * Turns a drawing made of characters into the 32-bit pixels of the program icon. program_icon
 * builds the image on its first call and returns the same one from then on; build_icon takes the
 * size from the drawing itself and has colour_of translate each character.
 */
#include "resources/icon.h"

#include <cassert>
#include <cstring>

namespace {

// One character per pixel, top row first.
const char* const icon_rows[] = {
    "................................",
    "................................",
    "...........cccccccccc...........",
    ".........ccggggggggggcc.........",
    ".......ccggggggbgggggggcc.......",
    "......ccgggbggbbgbggbgggcc......",
    ".....cgbggggggggggggggggbgc.....",
    "....ccbggbbggbbggbbggbbggbcc....",
    "....cbggwwwgbbbbgbbbgbbbggbc....",
    "...cgbgbwwggbbbbgbbbggbbbgbgc...",
    "...cgggbwwgwbbbbgbbbbgbbbgggc...",
    "..cggggbwwgwbbbbgbbbbgbbbggggc..",
    "..cbgggggggbbbbbgbbbbgggggggbc..",
    "..cbgbbbbggggggggggggggbbbbgbc..",
    "..cbgbbbbgbbbbbbgbbbbbgbbbbgbc..",
    "..cbgbbbbgbbbbbbgbbbbbgbbbbgbc..",
    "..cggbbbbgbbbbbbgbbbbbgbbbbggc..",
    "..cgbbbbbgbbbbbbgbbbbbgbbbbbgc..",
    "..cgggbbbgbbbbbbgbbbbbgbbbgggc..",
    "..cgbgggggbbbbbbgbbbbbgggggbgc..",
    "..cggbbbggggggggggggggggbbbggc..",
    "...cgbbbbgbbbbbbgbbbbbgbbbbgc...",
    "...cgbbbbgbbbbbbgbbbbbgbbbbgc...",
    "....cgbbbgbbbbbbgbbbbbgbbbgc....",
    "....ccgbbgbbbbbbgbbbbbgbbgcc....",
    ".....cggggbbbbbbgbbbbbggggc.....",
    "......ccbggggggggggggggbcc......",
    ".......ccbgbbbbbgbbbbgbcc.......",
    ".........ccgbbbbgbbbgcc.........",
    "...........cccccccccc...........",
    "................................",
    "................................",
};

// The top byte is opacity, so the drawn colours are fully opaque. A character not listed, the dot
// included, becomes a transparent pixel without any error.
uint32_t colour_of(char c) {
    switch (c) {
        case 'b': return 0xFF101848;  // the orb
        case 'g': return 0xFF40E060;  // its wire frame
        case 'c': return 0xFF60D0F0;  // its rim
        case 'w': return 0xFFFFFFFF;  // the highlight
        default: return 0x00000000;   // transparent
    }
}

icon_image build_icon() {
    icon_image icon;
    icon.height = static_cast<int>(sizeof icon_rows / sizeof icon_rows[0]);
    // The first row sets the width for all.
    icon.width = static_cast<int>(std::strlen(icon_rows[0]));
    for (const char* row : icon_rows) {
        // Pixels are stored without row breaks, row 2, column 11 at 2 * 32 + 11 = 75, so a short
        // row would shift everything after it. The check is gone when NDEBUG is defined.
        assert(static_cast<int>(std::strlen(row)) == icon.width && "ragged icon row");
        for (const char* c = row; *c; ++c) icon.pixels.push_back(colour_of(*c));
    }
    return icon;
}

}  // namespace

const icon_image& program_icon() {
    static const icon_image icon = build_icon();
    return icon;
}
