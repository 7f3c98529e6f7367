/*
 * Clips by solving for the range of step numbers k instead of walking the line. The major axis
 * bounds k directly, the minor axis bounds it through the inverse of the rounding formula, and the
 * stepping state is then rebuilt at the first step kept.
 */
#include "platform/raster/line_walk.h"

#include <algorithm>

#include "platform/raster/wide_int.h"

line_walk clip_line_outside(int64_t x0, int64_t y0, const pixel_rect& clip, line_walk w) {
    w.count = 0;
    if (clip.empty()) return w;
    const int64_t major = w.limit / 2, minor = w.increment / 2;
    const int64_t a0 = w.x_major ? x0 : y0, b0 = w.x_major ? y0 : x0;
    const int64_t a_low = w.x_major ? clip.x0 : clip.y0, a_high = (w.x_major ? clip.x1 : clip.y1) - 1;
    const int64_t b_low = w.x_major ? clip.y0 : clip.x0, b_high = (w.x_major ? clip.y1 : clip.x1) - 1;

    // Steps k whose major coordinate lies inside.
    int64_t k_low = w.major_sign > 0 ? a_low - a0 : a0 - a_high;
    int64_t k_high = w.major_sign > 0 ? a_high - a0 : a0 - a_low;
    k_low = std::max<int64_t>(k_low, 0);
    k_high = std::min(k_high, major);
    if (k_low > k_high) return w;

    // Minor offsets j that lie inside, turned into steps through j(k) = floor((2 k minor + major) / (2 major)).
    int64_t j_low = w.minor_sign > 0 ? b_low - b0 : b0 - b_high;
    int64_t j_high = w.minor_sign > 0 ? b_high - b0 : b0 - b_low;
    j_low = std::max<int64_t>(j_low, 0);
    j_high = std::min(j_high, minor);
    if (j_low > j_high) return w;
    if (minor > 0) {
        const int128 den = int128(2) * minor;
        // With major 10, minor 4 and j from 1 to 2, first = ceil(10 / 8) = 2 and last = floor(49 /
        // 8) = 6; steps 1 and 7 would give j = 0 and 3. The products can pass 64 bits.
        int128 first = ceil_div(int128(2) * major * j_low - major, den);
        int128 last = floor_div(int128(2) * major * j_high + major - 1, den);
        if (first > k_low) k_low = static_cast<int64_t>(std::min<int128>(first, int128(major) + 1));
        if (last < k_high) k_high = static_cast<int64_t>(std::max<int128>(last, -1));
        if (k_low > k_high) return w;
    }

    int64_t j = 0;
    w.error = major;
    if (major > 0) {
        // Quotient and remainder give j and error together: k_low 2 in that example makes t = 26,
        // so j = 1 and error = 6.
        int128 t = int128(2) * k_low * minor + major;
        int128 q = t / (int128(2) * major);
        j = static_cast<int64_t>(q);
        w.error = static_cast<int64_t>(t - q * 2 * major);
    }
    const int64_t a = a0 + w.major_sign * k_low, b = b0 + w.minor_sign * j;
    w.x = w.x_major ? a : b;
    w.y = w.x_major ? b : a;
    w.count = k_high - k_low + 1;
    w.skipped = k_low;
    return w;
}
