// The pixels of one line clipped to a region: where the line enters it, how many
// pixels stay inside, and the stepping state that continues the unclipped line
// exactly, so clipping never moves a pixel. Geometry only; it draws nothing.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/raster/pixel_rect.h"

// Pixel k (0 ... major extent) of a line lies k steps along its major axis and
// floor((2 k minor + major) / (2 major)) steps along its minor axis, both ends included.
struct line_walk {
    int64_t x = 0, y = 0;  // first visible pixel
    int64_t count = 0;     // visible pixels; 0 when the line misses the region
    int64_t skipped = 0;   // pixels of the whole line before the first visible one
    bool x_major = true;
    int major_sign = 1;    // +1 or -1 along the major axis
    int minor_sign = 1;    // +1 or -1 along the minor axis
    int64_t error = 0;     // 0 <= error < limit; a minor step when it reaches limit
    int64_t increment = 0; // 2 x minor extent, added per pixel
    int64_t limit = 0;     // 2 x major extent
};

// The slow part of clip_line, for lines with an end outside `clip`: `walk` holds the
// directions and extents of the line from (x0, y0).
line_walk clip_line_outside(int64_t x0, int64_t y0, const pixel_rect& clip, line_walk walk);

// The whole line from (x0, y0) to (x1, y1), for a line known to lie inside the region.
inline line_walk whole_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    line_walk w;
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    w.x_major = adx >= ady;
    int64_t major = w.x_major ? adx : ady;
    int64_t minor = w.x_major ? ady : adx;
    w.major_sign = (w.x_major ? dx : dy) < 0 ? -1 : 1;
    w.minor_sign = (w.x_major ? dy : dx) < 0 ? -1 : 1;
    w.increment = 2 * minor;
    w.limit = 2 * major;
    w.x = x0;
    w.y = y0;
    w.count = major + 1;
    w.error = major;
    return w;
}

// The line from (x0, y0) to (x1, y1) (32-bit coordinates) inside `clip`.
inline line_walk clip_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const pixel_rect& clip) {
    line_walk w = whole_line(x0, y0, x1, y1);
    if (clip.contains(x0, y0) && clip.contains(x1, y1)) return w;
    return clip_line_outside(x0, y0, clip, w);
}
