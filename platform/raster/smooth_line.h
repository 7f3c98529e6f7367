// The pixels of one line between two device points, each with its share of the line:
// every pixel of the stepped line at full share, or, for a smooth line, the two pixels
// beside the exact line at each step of its major axis, shared by their distance from
// it. Geometry only; the caller paints.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Calls plot(x, y, t, share) for the line from (x0, y0) to (x1, y1), both ends
// included: t runs from 0 at the first end to 1 at the second, share is 1 for a
// stepped line and in (0, 1] for a smooth one. No pixel lies a whole pixel or more
// from the exact line. The stepped pixels are those of the raster surface's lines.
template <class Plot>
void walk_line_shares(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool smooth, Plot plot) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const bool x_major = adx >= ady;
    const int64_t major = x_major ? adx : ady, minor = x_major ? ady : adx;
    const int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int64_t minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
    auto at = [&](int64_t along, int64_t across, float t, float share) {
        const int64_t x = x_major ? x0 + major_sign * along : x0 + minor_sign * across;
        const int64_t y = x_major ? y0 + minor_sign * across : y0 + major_sign * along;
        plot(x, y, t, share);
    };
    if (major == 0) {
        at(0, 0, 0.0f, 1.0f);
        return;
    }
    const float inv_major = 1.0f / float(major);
    for (int64_t k = 0; k <= major; ++k) {
        const float t = float(k) * inv_major;
        if (!smooth) {
            at(k, (2 * k * minor + major) / (2 * major), t, 1.0f);
            continue;
        }
        // The exact line crosses this column (or row) between two pixels.
        const int64_t whole = (k * minor) / major;
        const float fraction = float((k * minor) % major) * inv_major;
        at(k, whole, t, 1.0f - fraction);
        if (fraction > 0.0f) at(k, whole + 1, t, fraction);
    }
}

// `colour` laid over the pixel `p` (0xFFRRGGBB) with the share `a` in [0, 1].
inline uint32_t blend_pixel(uint32_t p, uint32_t colour, float a) {
    if (a >= 1.0f) return colour;
    const float keep = 1.0f - a;
    auto mix = [&](int shift) {
        const float v = float((p >> shift) & 0xFF) * keep + float((colour >> shift) & 0xFF) * a;
        return uint32_t(v + 0.5f) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}
