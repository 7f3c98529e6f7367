/*
 * Colours are computed in two stages: colour_map_at turns a fraction into floating-point channels,
 * and rgb_pixel rounds these into a pixel. Two maps interpolate in tables through table_colour,
 * which checks no bounds and relies on colour_map_at to bring t into [0, 1] first; grey is
 * computed directly.
 */
#include "render/colour_maps.h"

#include <cmath>

namespace {

// 33 colours each, from the lowest value to the highest.
constexpr uint8_t viridis_table[33][3] = {
    {68, 1, 84}, {71, 13, 96}, {72, 24, 106}, {72, 35, 116}, {71, 45, 123}, {69, 55, 129},
    {66, 64, 134}, {62, 73, 137}, {59, 82, 139}, {55, 91, 141}, {51, 99, 141}, {47, 107, 142},
    {44, 114, 142}, {41, 122, 142}, {38, 130, 142}, {35, 137, 142}, {33, 145, 140}, {31, 152, 139},
    {31, 160, 136}, {34, 167, 133}, {40, 174, 128}, {50, 182, 122}, {63, 188, 115}, {78, 195, 107},
    {94, 201, 98}, {112, 207, 87}, {132, 212, 75}, {152, 216, 62}, {173, 220, 48}, {194, 223, 35},
    {216, 226, 25}, {236, 229, 27}, {253, 231, 37},
};
constexpr uint8_t cividis_table[33][3] = {
    {0, 34, 78}, {0, 40, 91}, {0, 46, 106}, {5, 51, 113}, {26, 56, 111}, {39, 62, 110},
    {50, 67, 109}, {59, 73, 108}, {67, 78, 108}, {75, 84, 108}, {83, 90, 109}, {90, 95, 110},
    {97, 101, 111}, {104, 106, 113}, {111, 112, 115}, {118, 118, 118}, {125, 124, 120}, {132, 130, 121},
    {140, 136, 120}, {147, 142, 120}, {155, 148, 118}, {163, 154, 116}, {171, 160, 114}, {180, 167, 111},
    {188, 174, 108}, {196, 180, 104}, {205, 187, 99}, {213, 194, 94}, {222, 201, 88}, {231, 209, 80},
    {240, 216, 70}, {249, 224, 58}, {254, 232, 56},
};

constexpr int table_steps = 32;

// Row k and the next are mixed by the fraction f. With viridis, t = 0.265625 gives at = 8.5, so
// rows 8 and 9 meet halfway at (57, 86.5, 140).
rgb_colour table_colour(const uint8_t (*table)[3], float t) {
    const float at = t * float(table_steps);
    int k = int(at);
    // At t = 1, k would be 32 and table[k + 1] past the end; with k = 31, f becomes 1 and the last
    // row comes out.
    if (k >= table_steps) k = table_steps - 1;
    const float f = at - float(k);
    const uint8_t* a = table[k];
    const uint8_t* b = table[k + 1];
    return {float(a[0]) + (float(b[0]) - float(a[0])) * f, float(a[1]) + (float(b[1]) - float(a[1])) * f,
            float(a[2]) + (float(b[2]) - float(a[2])) * f};
}

}  // namespace

rgb_colour colour_map_at(colour_map_kind map, float t) {
    // The negated test also catches NaN, whose conversion to int in table_colour would be
    // undefined.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    switch (map) {
    case colour_map_kind::cividis: return table_colour(cividis_table, t);
    case colour_map_kind::grey: {
        // Not quite black at the bottom, so that the lowest parts stand out from the background.
        const float v = 40.0f + 215.0f * t;
        return {v, v, v};
    }
    case colour_map_kind::viridis: break;
    }
    return table_colour(viridis_table, t);
}

uint32_t rgb_pixel(rgb_colour c) {
    // Both range tests come before lround, so no channel can spill into its neighbour's bits; NaN
    // gives 0.
    auto byte = [](float v) -> uint32_t {
        if (!(v > 0.0f)) return 0;
        if (v >= 255.0f) return 255;
        return uint32_t(std::lround(v));
    };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
