// A rectangle of device pixels, y upwards, with exclusive right and top edges; the
// clip region of the raster surface and the bounds of its figures. Arithmetic only.
#pragma once

#include <algorithm>
#include <cstdint>

struct pixel_rect {
    int64_t x0 = 0;  // first column
    int64_t y0 = 0;  // first row (the lowest)
    int64_t x1 = 0;  // one past the last column
    int64_t y1 = 0;  // one past the last row

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The pixels common to both; empty when they do not meet.
inline pixel_rect intersect(const pixel_rect& a, const pixel_rect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
