/*
 * Builds the eight dense area patterns at compile time by comparing an ordered-dither matrix with
 * a pixel count, and hands out their rows by pattern number.
 */
#include "platform/raster/dense_patterns.h"

#include <array>

#include "platform/pm_constants.h"

namespace {

// Ordered-dither thresholds: any prefix of 0 ... 63 is spread evenly over the tile.
constexpr uint8_t dither[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Pixels on, of 64, for DENSE1 ... DENSE8.
constexpr int dense_counts[8] = {56, 48, 40, 32, 24, 16, 12, 8};

using tile = std::array<uint8_t, 8>;

// Sets bit x of row y where the threshold is below `on`, so exactly `on` bits are set: 8 gives
// rows 0x11, 0, 0x44, 0, 0x11, 0, 0x44, 0.
constexpr tile make_tile(int on) {
    tile t{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (dither[y][x] < on) t[y] = static_cast<uint8_t>(t[y] | (1u << x));
    return t;
}

constexpr std::array<tile, 8> dense_tiles = {make_tile(dense_counts[0]), make_tile(dense_counts[1]),
                                             make_tile(dense_counts[2]), make_tile(dense_counts[3]),
                                             make_tile(dense_counts[4]), make_tile(dense_counts[5]),
                                             make_tile(dense_counts[6]), make_tile(dense_counts[7])};

}  // namespace

const uint8_t* pattern_rows(LONG pattern) {
    // The index relies on the PATSYM_DENSE values being consecutive; the pointer is to static
    // data.
    if (pattern >= PATSYM_DENSE1 && pattern <= PATSYM_DENSE8) return dense_tiles[pattern - PATSYM_DENSE1].data();
    return nullptr;
}
