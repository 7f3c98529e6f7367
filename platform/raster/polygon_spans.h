// Scanline coverage of filled polygons with integer vertices: a pixel is inside when
// its centre (x + 0.5, y + 0.5) is, by the even-odd rule, so polygons that share an
// edge neither overlap nor leave a gap. Geometry only; the caller paints the spans.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/raster/pixel_rect.h"
#include "platform/raster/wide_int.h"

// One edge that is not horizontal, from its lower end upwards. Left uninitialised by
// default: every small polygon fills a stack array of them.
struct poly_edge {
    int64_t x;       // x of the lower end
    int64_t y_low;   // y of the lower end
    int64_t y_high;  // y of the upper end, > y_low
    int64_t dx;      // x of the upper end minus x
};

// The edge from (xa, ya) to (xb, yb); false for a horizontal one, which covers no centre.
inline bool make_poly_edge(int64_t xa, int64_t ya, int64_t xb, int64_t yb, poly_edge& e) {
    if (ya == yb) return false;
    if (ya > yb) {
        int64_t t = xa;
        xa = xb;
        xb = t;
        t = ya;
        ya = yb;
        yb = t;
    }
    e = {xa, ya, yb, xb - xa};
    return true;
}

// Coordinates up to this size keep the crossing arithmetic inside 64 bits.
constexpr int64_t narrow_poly_limit = int64_t(1) << 24;

// The first column whose centre lies at or right of the edge's crossing with row y's
// centre line; y_low <= y < y_high.
template <bool Wide>
inline int64_t edge_column(const poly_edge& e, int64_t y) {
    const int64_t dy = e.y_high - e.y_low;
    if constexpr (Wide) {
        int128 num = (int128(2) * (y - e.y_low) + 1) * e.dx - dy;
        return e.x + static_cast<int64_t>(ceil_div(num, int128(2) * dy));
    } else {
        // Both operands are exact in a double and the quotient is below 2^26, so its
        // rounding never crosses an integer; the division pipelines, unlike idiv.
        const double num = static_cast<double>((2 * (y - e.y_low) + 1) * e.dx - dy);
        const double q = num / static_cast<double>(2 * dy);
        // Ceiling by truncation and one step up: no call into the maths library.
        int64_t t = static_cast<int64_t>(q);
        if (static_cast<double>(t) < q) ++t;
        return e.x + t;
    }
}

// Small polygons (the cells of a mesh) are walked edge by edge: each edge visits only
// the rows it crosses, and its column is carried from row to row without a division.
constexpr int64_t small_polygon_rows = 32;
constexpr size_t small_polygon_edges = 8;

// The column of `e` on the centre line of row y_first and the exact step to the next
// rows: with N = (2(y - y_low) + 1) dx - dy and D = 2 dy, column = x + ceil(N / D) and
// remainder = ceil(N / D) D - N stays in [0, D).
template <class Visit>
inline void walk_edge_rows(const poly_edge& e, int64_t y_first, int64_t y_end, Visit&& visit) {
    const int64_t dy = e.y_high - e.y_low;
    const int64_t d = 2 * dy;
    const int64_t n = (2 * (y_first - e.y_low) + 1) * e.dx - dy;
    const int64_t q = ceil_div64(n, d);
    int64_t column = e.x + q;
    int64_t remainder = q * d - n;
    const int64_t whole_step = floor_div64(2 * e.dx, d);
    const int64_t rest_step = 2 * e.dx - whole_step * d;
    for (int64_t y = y_first;;) {
        visit(y, column);
        if (++y >= y_end) return;
        column += whole_step;
        remainder -= rest_step;
        if (remainder < 0) {
            ++column;
            remainder += d;
        }
    }
}

template <class SpanFn>
void for_each_small_polygon_span(const poly_edge* edges, size_t count, int64_t first, int64_t end,
                                 const pixel_rect& clip, SpanFn&& span) {
    int64_t xs[small_polygon_rows][small_polygon_edges];
    uint8_t n[small_polygon_rows] = {};
    for (size_t i = 0; i < count; ++i) {
        const poly_edge& e = edges[i];
        const int64_t a = e.y_low > first ? e.y_low : first;
        const int64_t b = e.y_high < end ? e.y_high : end;
        if (a >= b) continue;
        walk_edge_rows(e, a, b, [&](int64_t y, int64_t x) {
            int64_t* row = xs[y - first];
            size_t k = n[y - first]++;
            while (k > 0 && row[k - 1] > x) {
                row[k] = row[k - 1];
                --k;
            }
            row[k] = x;
        });
    }
    for (int64_t r = 0; r < end - first; ++r) {
        const int64_t* row = xs[r];
        for (size_t k = 0; k + 1 < n[r]; k += 2) {
            const int64_t a = row[k] > clip.x0 ? row[k] : clip.x0;
            const int64_t b = row[k + 1] < clip.x1 ? row[k + 1] : clip.x1;
            if (a < b) span(first + r, a, b);
        }
    }
}

// Calls span(y, x_begin, x_end) for every run of inside pixels of rows
// [y_low, y_high) within `clip`, x_end exclusive. `xs` has room for `count` columns.
template <bool Wide, class SpanFn>
void for_each_polygon_span(const poly_edge* edges, size_t count, int64_t y_low, int64_t y_high,
                           const pixel_rect& clip, int64_t* xs, SpanFn&& span) {
    const int64_t first = y_low > clip.y0 ? y_low : clip.y0;
    const int64_t end = y_high < clip.y1 ? y_high : clip.y1;
    if (!Wide && end - first <= small_polygon_rows && count <= small_polygon_edges) {
        if (first < end) for_each_small_polygon_span(edges, count, first, end, clip, span);
        return;
    }
    for (int64_t y = first; y < end; ++y) {
        size_t n = 0;
        for (size_t i = 0; i < count; ++i) {
            const poly_edge& e = edges[i];
            if (y >= e.y_low && y < e.y_high) {
                int64_t x = edge_column<Wide>(e, y);
                size_t k = n++;
                while (k > 0 && xs[k - 1] > x) {
                    xs[k] = xs[k - 1];
                    --k;
                }
                xs[k] = x;
            }
        }
        for (size_t k = 0; k + 1 < n; k += 2) {
            int64_t a = xs[k] > clip.x0 ? xs[k] : clip.x0;
            int64_t b = xs[k + 1] < clip.x1 ? xs[k + 1] : clip.x1;
            if (a < b) span(y, a, b);
        }
    }
}
