// Sections: size and pixels; drawing state; pixel operations; lines; boxes;
// polygons; erase and window fills. Text is in raster_text.cpp.
#include "platform/raster/raster_surface.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <new>

#include "platform/bounds.h"
#include "platform/large_pages.h"
#include "platform/raster/dense_patterns.h"
#include "platform/raster/depth_fill.h"
#include "platform/raster/smooth_fill.h"
#include "platform/raster/line_walk.h"
#include "platform/parallel_loops.h"
#include "platform/raster/palette.h"
#include "platform/raster/smooth_line.h"

namespace {

constexpr uint32_t black_pixel = 0xFF000000;
constexpr uint32_t rgb_bits = 0x00FFFFFF;

// Marks of mask_.
constexpr uint8_t mark_area = 1;
constexpr uint8_t mark_border = 2;

// Polygons up to this many points need no heap.
constexpr size_t stack_polygon_points = 16;

// Calls op on every pixel of `w` in `base` (a buffer laid out like the picture); a dotted
// line lights the pixels at even positions of the whole, unclipped line. The minor step
// is taken without a branch: its pattern is as irregular as the slope.
template <class T, class Op>
inline void walk_line(T* base, int width, int height, const line_walk& w, bool dotted, Op op) {
    const ptrdiff_t row = -static_cast<ptrdiff_t>(width);
    const ptrdiff_t major = w.x_major ? w.major_sign : row * w.major_sign;
    const ptrdiff_t minor = w.x_major ? row * w.minor_sign : w.minor_sign;
    ptrdiff_t i = (height - 1 - w.y) * static_cast<ptrdiff_t>(width) + w.x;
    int64_t error = w.error - w.limit;  // below 0 until the next minor step
    const int64_t increment = w.increment, limit = w.limit;
    auto step = [&] {
        const int64_t next = error + increment;
        const bool take = next >= 0;
        i += take ? major + minor : major;
        error = take ? next - limit : next;
    };
    int64_t n = w.count;
    if (!dotted) {
        for (;;) {
            op(base[i]);
            if (--n == 0) return;
            step();
        }
    }
    if ((w.skipped & 1) != 0) {
        if (--n == 0) return;
        step();
    }
    for (;;) {
        op(base[i]);
        if (--n == 0) return;
        step();
        if (--n == 0) return;
        step();
    }
}

// Pixels [a, b) of a row, a <= b, set to `colour`. The short spans of mesh cells
// are written four pixels at a time from both ends, the stores overlapping in the
// middle, so that most lengths take the same path.
inline void paint_span(uint32_t* row, int32_t a, int32_t b, uint32_t colour) {
    typedef uint32_t quad __attribute__((vector_size(16)));
    const quad fill = quad{} + colour;
    const int32_t length = b - a;
    if (length >= 4) {
        for (int32_t x = a; x < b - 4; x += 4) std::memcpy(row + x, &fill, sizeof fill);
        std::memcpy(row + b - 4, &fill, sizeof fill);
        return;
    }
    if (length <= 0) return;
    row[a] = colour;
    row[b - 1] = colour;
    row[a + length / 2] = colour;
}

// The whole line from a to b, both inside the buffer, painted in `colour`.
inline void paint_line_inside(uint32_t* base, int width, int height, POINTL a, POINTL b, uint32_t colour) {
    walk_line(base, width, height, whole_line(a.x, a.y, b.x, b.y), false, [colour](uint32_t& p) { p = colour; });
}

// Calls fn(x, y, k) for the pixels of the border of `r` that lie inside `clip`, k being
// the pixel's place on a walk once round the border from the lower-left corner; each
// pixel comes once, and nothing outside `clip` is visited.
template <class Fn>
void for_each_border_pixel(const pixel_rect& r, const pixel_rect& clip, Fn fn) {
    struct side {
        int64_t x, y, dx, dy, length, k;
    };
    const int64_t w = r.x1 - r.x0, h = r.y1 - r.y0;
    side sides[4];
    int count = 0;
    if (w == 1 || h == 1) {
        sides[count++] = {r.x0, r.y0, w == 1 ? 0 : 1, w == 1 ? 1 : 0, std::max(w, h), 0};
    } else {
        sides[count++] = {r.x0, r.y0, 1, 0, w - 1, 0};
        sides[count++] = {r.x1 - 1, r.y0, 0, 1, h - 1, w - 1};
        sides[count++] = {r.x1 - 1, r.y1 - 1, -1, 0, w - 1, w - 1 + h - 1};
        sides[count++] = {r.x0, r.y1 - 1, 0, -1, h - 1, 2 * (w - 1) + h - 1};
    }
    for (int s = 0; s < count; ++s) {
        const side& d = sides[s];
        int64_t first = 0, last = d.length - 1;
        if (d.dx != 0) {
            if (d.y < clip.y0 || d.y >= clip.y1) continue;
            first = std::max(first, d.dx > 0 ? clip.x0 - d.x : d.x - (clip.x1 - 1));
            last = std::min(last, d.dx > 0 ? clip.x1 - 1 - d.x : d.x - clip.x0);
        } else {
            if (d.x < clip.x0 || d.x >= clip.x1) continue;
            first = std::max(first, d.dy > 0 ? clip.y0 - d.y : d.y - (clip.y1 - 1));
            last = std::min(last, d.dy > 0 ? clip.y1 - 1 - d.y : d.y - clip.y0);
        }
        for (int64_t t = first; t <= last; ++t) fn(d.x + d.dx * t, d.y + d.dy * t, d.k + t);
    }
}

// Polygons of a series drawn tile by tile have at most this many points.
constexpr size_t polygon_series_points = 16;
// A series is drawn tile by tile from this many polygons on; fewer are not worth
// handing out to threads.
constexpr ULONG tiled_series_min = 512;
// Tiles per thread, so that tiles with many polygons do not leave threads idle; and the
// least height and width of a tile. A cell crossing a tile's edge is drawn by both tiles,
// each its own part.
constexpr int tiles_per_thread = 4;
constexpr int64_t least_tile_rows = 8;
constexpr int64_t least_tile_columns = 16;
// Slices of a series per thread for sharing its polygons out to the tiles, and the fewest
// polygons of a slice.
constexpr int slices_per_thread = 4;
constexpr int64_t series_slice_least = 4096;
// The cells of a mesh are drawn in tiles of the clip, at least this many per thread and
// none larger than this many pixels, so that a tile's pixels and corner points stay in
// the cache while its cells are drawn.
constexpr int cell_tiles_per_thread = 16;
constexpr int64_t cell_tile_pixels = int64_t(1) << 16;
constexpr int largest_cell_tile_shift = 8;
constexpr size_t gathered_cells = 1024;

// The pixels a solid, overpainting outlined polygon is drawn into: the picture, the
// rectangle it is clipped to and the two colours.
struct paint_target {
    uint32_t* base;
    int width, height;
    pixel_rect clip;
    uint32_t line, area;

    ptrdiff_t index_of(int64_t x, int64_t y) const { return (height - 1 - y) * ptrdiff_t(width) + x; }
};

void outlined_polygon(const paint_target& t, POINTL start, const POINTL* points, ULONG count);

// Most cells of a fine mesh have their four corners within a box of 4 x 4 pixels. What
// such a cell paints hangs only on where its corners lie in the box: the pixels of each
// arrangement met are drawn once, as any outlined polygon is drawn, and kept as two
// masks of the box's sixteen pixels, bit 4 r + c for row r and column c from its
// lower-left corner: the outline's above the fill's. An outline lights at least one
// pixel, so masks of 0 are masks not yet worked out.
constexpr int tiny_side = 4;
constexpr int tiny_line_shift = 16;
std::atomic<uint32_t> tiny_masks[1 << 16];  // by the corners' places in the box, 4 bits each

// The corners of an arrangement, relative to the box's lower-left pixel.
inline POINTL arranged_corner(uint32_t arrangement, int k) {
    const uint32_t place = (arrangement >> (4 * k)) & 0xFu;
    return POINTL{LONG(place % tiny_side), LONG(place / tiny_side)};
}

// The masks of an arrangement not met before, drawn and kept.
[[gnu::noinline]] uint32_t work_out_tiny_masks(uint32_t arrangement) {
    uint32_t masks = 0;
    POINTL corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = arranged_corner(arrangement, k);
    uint32_t box[tiny_side * tiny_side] = {};
    const paint_target t{box, tiny_side, tiny_side, {0, 0, tiny_side, tiny_side}, 2u, 1u};
    outlined_polygon(t, corners[0], corners, 4);
    for (int r = 0; r < tiny_side; ++r)
        for (int c = 0; c < tiny_side; ++c) {
            const uint32_t mark = box[t.index_of(c, r)];
            if (mark == 1) masks |= 1u << (tiny_side * r + c);
            if (mark == 2) masks |= 1u << (tiny_line_shift + tiny_side * r + c);
        }
    // Threads that work out one arrangement at once store the same masks.
    tiny_masks[arrangement].store(masks, std::memory_order_relaxed);
    return masks;
}

inline uint32_t tiny_masks_of(uint32_t arrangement) {
    const uint32_t masks = tiny_masks[arrangement].load(std::memory_order_relaxed);
    return masks != 0 ? masks : work_out_tiny_masks(arrangement);
}

struct cell_extent {
    int32_t x_min, x_max, y_min, y_max;
};

inline cell_extent extent_of(const POINTL c[4]) {
    return {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x}),
            std::min({c[0].y, c[1].y, c[2].y, c[3].y}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
}

// True when a cell of extent `e` lies wholly inside `clip` and within a 4 x 4 box.
inline bool is_tiny_cell(const cell_extent& e, const pixel_rect& clip) {
    // Inside the clip the spans fit 32 bits.
    return e.x_min >= clip.x0 && e.x_max < clip.x1 && e.y_min >= clip.y0 && e.y_max < clip.y1 &&
           e.x_max - e.x_min < tiny_side && e.y_max - e.y_min < tiny_side;
}

// Where the corners of a tiny cell of extent `e` lie in its box, 4 bits each.
inline uint32_t arrangement_of(const POINTL* points, const cell_extent& e) {
    uint32_t arrangement = 0;
    for (int k = 0; k < 4; ++k)
        arrangement |= uint32_t(tiny_side * (points[k].y - e.y_min) + (points[k].x - e.x_min)) << (4 * k);
    return arrangement;
}

// Paints rows [r_first, r_end) and columns [c_first, c_end) of a tiny cell's box from
// its lower-left pixel (x, y), from its masks; they lie inside t.clip.
inline void paint_tiny_part(const paint_target& t, int32_t x, int32_t y, int c_first, int c_end, int r_first,
                            int r_end, uint32_t arrangement) {
    const uint32_t masks = tiny_masks_of(arrangement);
    uint32_t* const bottom = t.base + t.index_of(x, y);
    for (int r = r_first; r < r_end; ++r) {
        uint32_t* row = bottom - ptrdiff_t(r) * t.width;
        const uint32_t line = masks >> (tiny_line_shift + tiny_side * r), area = masks >> (tiny_side * r);
        for (int c = c_first; c < c_end; ++c) {
            const uint32_t old = row[c];
            row[c] = (line >> c) & 1u ? t.line : (area >> c) & 1u ? t.area : old;
        }
    }
}

// The extent of the box a tiny cell's arrangement fills, less one, in x and in y.
inline int arranged_x_span(uint32_t arrangement) {
    int span = 0;
    for (int k = 0; k < 4; ++k) span = std::max(span, int(arranged_corner(arrangement, k).x));
    return span;
}
inline int arranged_y_span(uint32_t arrangement) {
    int span = 0;
    for (int k = 0; k < 4; ++k) span = std::max(span, int(arranged_corner(arrangement, k).y));
    return span;
}

// Paints the part inside t.clip of a tiny cell whose box starts at (x, y), as the
// outlined-polygon fill paints it clipped there.
inline void paint_tiny_within(const paint_target& t, int32_t x, int32_t y, uint32_t arrangement) {
    const int32_t c_end = arranged_x_span(arrangement) + 1, r_end = arranged_y_span(arrangement) + 1;
    paint_tiny_part(t, x, y, int(std::max<int64_t>(t.clip.x0 - x, 0)), int(std::min<int64_t>(t.clip.x1 - x, c_end)),
                    int(std::max<int64_t>(t.clip.y0 - y, 0)), int(std::min<int64_t>(t.clip.y1 - y, r_end)),
                    arrangement);
}

// Lanes of four pixels: all ones in lane c where bit c of the index is set.
typedef uint32_t pixel_quad __attribute__((vector_size(16)));
constexpr struct quad_lanes {
    alignas(16) uint32_t of[16][4];
    constexpr quad_lanes() : of{} {
        for (uint32_t n = 0; n < 16; ++n)
            for (int c = 0; c < 4; ++c) of[n][c] = (n >> c) & 1u ? ~0u : 0u;
    }
    pixel_quad operator[](uint32_t n) const {
        pixel_quad q;
        std::memcpy(&q, of[n], sizeof q);
        return q;
    }
} lanes_of_mask;

// Paints a tiny cell as paint_tiny_within does, all four rows and columns of its box at
// once: the pixels its masks leave out keep what they hold. The whole box, from (x, y),
// lies inside t.clip.
inline void paint_tiny_box(const paint_target& t, int32_t x, int32_t y, uint32_t arrangement) {
    const uint32_t masks = tiny_masks_of(arrangement);
    const pixel_quad line = pixel_quad{} + t.line, area = pixel_quad{} + t.area;
    uint32_t* const bottom = t.base + t.index_of(x, y);
    for (int r = 0; r < tiny_side; ++r) {
        uint32_t* row = bottom - ptrdiff_t(r) * t.width;
        const pixel_quad l = lanes_of_mask[(masks >> (tiny_line_shift + tiny_side * r)) & 0xFu];
        const pixel_quad a = lanes_of_mask[(masks >> (tiny_side * r)) & 0xFu];
        pixel_quad old;
        std::memcpy(&old, row, sizeof old);
        const pixel_quad painted = (old & ~(l | a)) | (line & l) | (area & a);
        std::memcpy(row, &painted, sizeof painted);
    }
}

// Paints a tiny cell lying inside t.clip whose box starts at (x, y): the whole box at
// once where it fits inside t.clip too, else the cell's own rows and columns.
inline void paint_tiny_at(const paint_target& t, int32_t x, int32_t y, uint32_t arrangement) {
    if (x < t.clip.x1 - (tiny_side - 1) && y < t.clip.y1 - (tiny_side - 1))
        paint_tiny_box(t, x, y, arrangement);
    else
        paint_tiny_within(t, x, y, arrangement);
}

// A mesh cell (its first point also its start) drawn from the kept masks; false,
// drawing nothing, when its corners span more than the box or it is not wholly inside
// t.clip.
bool tiny_outlined_cell(const paint_target& t, const POINTL* points) {
    const cell_extent e = extent_of(points);
    if (!is_tiny_cell(e, t.clip)) return false;
    paint_tiny_at(t, e.x_min, e.y_min, arrangement_of(points, e));
    return true;
}

// The whole line from a to b, painted in `colour` where it lies inside t.clip: the
// pixels paint_line_inside lights there, for a line that crosses the clip's edge.
inline void paint_line_clipped(const paint_target& t, POINTL a, POINTL b, uint32_t colour) {
    const line_walk w = clip_line(a.x, a.y, b.x, b.y, t.clip);
    if (w.count > 0) walk_line(t.base, t.width, t.height, w, false, [colour](uint32_t& p) { p = colour; });
}

// Fills and outlines a small polygon whose crossings are found: every row wholly, or
// only its part inside t.clip when `clipped`.
template <bool clipped>
void paint_small_polygon(const paint_target& t, const POINTL* v, int edges, int32_t y_min, int32_t y_max,
                         int32_t (*xs)[5], const uint8_t* n) {
    const uint32_t area = t.area;
    uint32_t* const rows = t.base + t.index_of(0, y_min);
    int32_t r_first = 0, r_end = y_max - y_min;
    if (clipped) {
        r_first = int32_t(std::max<int64_t>(0, t.clip.y0 - y_min));
        r_end = int32_t(std::min<int64_t>(r_end, t.clip.y1 - y_min));
    }
    const int32_t left = int32_t(t.clip.x0), right = int32_t(t.clip.x1);
    auto span = [&](uint32_t* row, int32_t a, int32_t b) {
        if (clipped) {
            a = std::max(a, left);
            b = std::min(b, right);
        }
        paint_span(row, a, b, area);
    };
    for (int32_t r = r_first; r < r_end; ++r) {
        uint32_t* row = rows - ptrdiff_t(r) * t.width;
        int32_t* c = xs[r];
        const int k = n[r];
        if (k == 2) {
            span(row, std::min(c[0], c[1]), std::max(c[0], c[1]));
            continue;
        }
        std::sort(c, c + k);
        for (int i = 0; i + 1 < k; i += 2) span(row, c[i], c[i + 1]);
    }

    // The border over it: the lines of line(), both ends lit.
    const uint32_t colour = t.line;
    bool drawn = false;
    for (int e = 0; e < edges; ++e) {
        if (v[e] == v[e + 1]) continue;
        drawn = true;
        if (clipped)
            paint_line_clipped(t, v[e], v[e + 1], colour);
        else
            paint_line_inside(t.base, t.width, t.height, v[e], v[e + 1], colour);
    }
    if (!drawn && (!clipped || t.clip.contains(v[0].x, v[0].y))) t.base[t.index_of(v[0].x, v[0].y)] = colour;
}

// Draws the outlined polygon from `start` through the `count` points (at most four) and
// back, as polygons() would, when it lies inside `within` and spans few rows; false,
// drawing nothing, otherwise. Only its part inside t.clip is drawn; t.clip lies inside
// `within`.
bool small_outlined_polygon(const paint_target& t, const pixel_rect& within, POINTL start, const POINTL* points,
                            ULONG count) {
    if (count == 4 && points[0] == start && tiny_outlined_cell(t, points)) return true;
    constexpr int max_rows = 32;
    constexpr int max_crossings = 5;  // at most one per edge and row
    POINTL v[6];
    v[0] = start;
    int32_t x_min = start.x, x_max = start.x, y_min = start.y, y_max = start.y;
    if (count == 4)  // a mesh cell: a fixed copy, not a call to copy a few points
        std::copy(points, points + 4, v + 1);
    else
        std::copy(points, points + count, v + 1);
    for (ULONG k = 0; k < count; ++k) {
        x_min = std::min(x_min, points[k].x);
        x_max = std::max(x_max, points[k].x);
        y_min = std::min(y_min, points[k].y);
        y_max = std::max(y_max, points[k].y);
    }
    v[count + 1] = start;
    if (x_min < within.x0 || x_max >= within.x1 || y_min < within.y0 || y_max >= within.y1 || y_max - y_min > max_rows)
        return false;
    const bool whole = x_min >= t.clip.x0 && x_max < t.clip.x1 && y_min >= t.clip.y0 && y_max < t.clip.y1;
    // Inside the picture every column fits 32 bits.
    const int edges = static_cast<int>(count) + 1;

    // The fill: the rows [y_min, y_max) and the columns at which each edge crosses
    // their centre lines, the crossings of for_each_polygon_span.
    int32_t xs[max_rows][max_crossings];
    uint8_t n[max_rows] = {};
    for (int e = 0; e < edges; ++e) {
        int32_t xa = v[e].x, ya = v[e].y, xb = v[e + 1].x, yb = v[e + 1].y;
        if (ya == yb) continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        // Row ya + k is crossed at the first column whose centre lies at or right of the
        // edge, xa + ceil(((2k + 1) dx - dy) / 2 dy); a cell's edges mostly span one row,
        // where that is xa + floor(dx / 2). The figures are small enough for 32 bits.
        const int32_t dx = xb - xa, dy = yb - ya;
        const int32_t row = ya - y_min;
        if (dy == 1) {
            xs[row][n[row]++] = xa + (dx >> 1);
            continue;
        }
        for (int32_t k = 0; k < dy; ++k) {
            const int32_t num = (2 * k + 1) * dx - dy, den = 2 * dy;
            int32_t q = num / den;
            q += q * den < num ? 1 : 0;  // division truncates; the crossing rounds up
            xs[row + k][n[row + k]++] = xa + q;
        }
    }
    if (whole)
        paint_small_polygon<false>(t, v, edges, y_min, y_max, xs, n);
    else
        paint_small_polygon<true>(t, v, edges, y_min, y_max, xs, n);
    return true;
}

// Any outlined polygon from `start` through the `count` points and back, filled and
// then outlined inside t.clip, solid and overpainting: the pixels that polygons() draws
// for it with that clip.
void outlined_polygon(const paint_target& t, POINTL start, const POINTL* points, ULONG count) {
    POINTL v[polygon_series_points + 2];
    v[0] = start;
    std::copy(points, points + count, v + 1);
    v[count + 1] = start;
    const int edges = int(count) + 1;
    int64_t y_min = start.y, y_max = start.y;
    int64_t x_min = start.x, x_max = start.x;
    for (ULONG k = 0; k < count; ++k) {
        x_min = std::min<int64_t>(x_min, points[k].x);
        x_max = std::max<int64_t>(x_max, points[k].x);
        y_min = std::min<int64_t>(y_min, points[k].y);
        y_max = std::max<int64_t>(y_max, points[k].y);
    }
    if (intersect({x_min, y_min, x_max + 1, y_max + 1}, t.clip).empty()) return;
    poly_edge edge_list[polygon_series_points + 1];
    int64_t crossings[polygon_series_points + 1];
    size_t edge_count = 0;
    for (int e = 0; e < edges; ++e)
        if (make_poly_edge(v[e].x, v[e].y, v[e + 1].x, v[e + 1].y, edge_list[edge_count])) ++edge_count;
    auto span = [&](int64_t y, int64_t a, int64_t b) {
        uint32_t* row = t.base + t.index_of(0, y);
        std::fill(row + a, row + b, t.area);
    };
    const bool narrow = x_min >= -narrow_poly_limit && x_max <= narrow_poly_limit && y_min >= -narrow_poly_limit &&
                        y_max <= narrow_poly_limit && t.clip.x1 <= narrow_poly_limit && t.clip.y1 <= narrow_poly_limit;
    if (narrow)
        for_each_polygon_span<false>(edge_list, edge_count, y_min, y_max, t.clip, crossings, span);
    else
        for_each_polygon_span<true>(edge_list, edge_count, y_min, y_max, t.clip, crossings, span);
    const uint32_t colour = t.line;
    bool drawn = false;
    for (int e = 0; e < edges; ++e) {
        if (v[e] == v[e + 1]) continue;
        drawn = true;
        paint_line_clipped(t, v[e], v[e + 1], colour);
    }
    if (!drawn && t.clip.contains(start.x, start.y)) t.base[t.index_of(start.x, start.y)] = colour;
}

}  // namespace

// ---- Size and pixels --------------------------------------------------------

raster_surface::raster_surface(int width, int height) {
    resize(width, height);
    set_color(CLR_DEFAULT);
    set_back_color(CLR_BACKGROUND);
}

void raster_surface::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (count > buffer_.capacity()) {
        // A fresh buffer, advised while none of its pages is touched yet.
        std::vector<uint32_t>().swap(buffer_);
        buffer_.reserve(count);
        advise_large_pages(buffer_.data(), count * sizeof(uint32_t));
    }
    buffer_.assign(count, black_pixel);
    mask_.clear();
    mask_.shrink_to_fit();
    depth_.clear();
    depth_.shrink_to_fit();
    smooth_room_ = {};
    depth_open_ = false;
    clip_ = {0, 0, width_, height_};
}

uint32_t raster_surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return buffer_[index_of(x, y)];
}

void raster_surface::ensure_mask() {
    if (mask_.size() != buffer_.size()) mask_.assign(buffer_.size(), 0);
}

// ---- Drawing state ----------------------------------------------------------

void raster_surface::set_current_position(POINTL p) { position_ = p; }

void raster_surface::set_color(LONG colour) {
    colour_ = colour;
    area_colour_ = colour;
    line_pixel_ = palette_pixel(colour);
    area_pixel_ = line_pixel_;
}

void raster_surface::set_area_color(LONG colour) {
    area_colour_ = colour;
    area_pixel_ = palette_pixel(colour);
}

void raster_surface::set_back_color(LONG colour) {
    back_colour_ = colour;
    back_pixel_ = palette_pixel(colour);
}

void raster_surface::set_back_mix(LONG mix) {
    back_mix_ = mix;
    back_overpaint_ = mix == BM_OVERPAINT;
}

void raster_surface::set_mix(LONG mix) {
    mix_ = mix;
    mix_kind_ = mix == FM_INVERT ? mix_kind::invert : mix_kind::overpaint;
}

void raster_surface::set_line_type(LONG type) {
    line_type_ = type;
    dotted_ = type == LINETYPE_ALTERNATE;
}

void raster_surface::set_pattern(LONG pattern) {
    pattern_ = pattern;
    pattern_rows_ = pattern_rows(pattern);
}

// ---- Pixel operations -------------------------------------------------------

void raster_surface::line_pixel(uint32_t& p) const {
    if (mix_kind_ == mix_kind::invert)
        p ^= rgb_bits;
    else
        p = line_pixel_;
}

void raster_surface::area_pixel(ptrdiff_t index, int64_t x, int64_t y) {
    uint32_t& p = buffer_[index];
    if (!pattern_rows_ || ((pattern_rows_[y & 7] >> (x & 7)) & 1) != 0) {
        if (mix_kind_ == mix_kind::invert)
            p ^= rgb_bits;
        else
            p = area_pixel_;
    } else if (back_overpaint_) {
        p = back_pixel_;
    }
}

void raster_surface::fill_area_span(int64_t y, int64_t x0, int64_t x1) {
    uint32_t* row = buffer_.data() + index_of(0, y);
    if (!pattern_rows_) {
        if (mix_kind_ == mix_kind::invert) {
            for (int64_t x = x0; x < x1; ++x) row[x] ^= rgb_bits;
        } else {
            std::fill(row + x0, row + x1, area_pixel_);
        }
        return;
    }
    const unsigned bits = pattern_rows_[y & 7];
    const bool invert = mix_kind_ == mix_kind::invert;
    for (int64_t x = x0; x < x1; ++x) {
        if (((bits >> (x & 7)) & 1) != 0)
            row[x] = invert ? row[x] ^ rgb_bits : area_pixel_;
        else if (back_overpaint_)
            row[x] = back_pixel_;
    }
}

void raster_surface::fill_area_rect(const pixel_rect& r) {
    // The inside of a box one pixel wide has its left edge beyond its right one.
    if (r.empty()) return;
    for (int64_t y = r.y0; y < r.y1; ++y) fill_area_span(y, r.x0, r.x1);
}

void raster_surface::resolve_mask(const pixel_rect& r) {
    for (int64_t y = r.y0; y < r.y1; ++y) {
        const ptrdiff_t row = index_of(0, y);
        for (int64_t x = r.x0; x < r.x1; ++x) {
            const uint8_t m = mask_[row + x];
            if (m == 0) continue;
            mask_[row + x] = 0;
            if ((m & mark_border) != 0)
                line_pixel(buffer_[row + x]);
            else
                area_pixel(row + x, x, y);
        }
    }
}

// ---- Lines ------------------------------------------------------------------

void raster_surface::draw_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (smooth_lines()) {
        draw_smooth_line(x0, y0, x1, y1);
        return;
    }
    draw_walk(clip_line(x0, y0, x1, y1, clip_));
}

void raster_surface::draw_smooth_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    // The stepped walk finds the part inside the clip; the smooth pixels lie within one
    // pixel of it, so they are tested one by one.
    const line_walk w = clip_line(x0, y0, x1, y1, clip_);
    if (w.count == 0) return;
    int64_t ex = x1, ey = y1;
    if (w.skipped > 0 || w.count < std::max(std::llabs(x1 - x0), std::llabs(y1 - y0)) + 1) {
        // Start and end of the visible part, on the stepped line.
        const int64_t last = w.count - 1;
        const int64_t major_steps = w.skipped + last;
        const int64_t major = w.limit / 2, minor = w.increment / 2;
        const int64_t across = major == 0 ? 0 : (2 * major_steps * minor + major) / (2 * major);
        ex = w.x_major ? x0 + w.major_sign * major_steps : x0 + w.minor_sign * across;
        ey = w.x_major ? y0 + w.minor_sign * across : y0 + w.major_sign * major_steps;
        x0 = w.x;
        y0 = w.y;
    }
    const uint32_t c = line_pixel_;
    walk_line_shares(x0, y0, ex, ey, true, [&](int64_t x, int64_t y, float, float share) {
        if (!clip_.contains(x, y)) return;
        uint32_t& p = buffer_[index_of(x, y)];
        p = blend_pixel(p, c, share);
    });
}

void raster_surface::draw_walk(const line_walk& w) {
    if (w.count == 0) return;
    if (mix_kind_ == mix_kind::invert) {
        walk_line(buffer_.data(), width_, height_, w, dotted_, [](uint32_t& p) { p ^= rgb_bits; });
    } else {
        const uint32_t c = line_pixel_;
        walk_line(buffer_.data(), width_, height_, w, dotted_, [c](uint32_t& p) { p = c; });
    }
}

void raster_surface::line(POINTL to) {
    draw_line(position_.x, position_.y, to.x, to.y);
    position_ = to;
}

void raster_surface::disjoint_lines(LONG count, const POINTL* points) {
    if (!points || count <= 0) return;
    const LONG pairs = count / 2;
    const bool plain = mix_kind_ == mix_kind::overpaint && !dotted_ && !smooth_;
    const uint32_t colour = line_pixel_;
    for (LONG k = 0; k < pairs; ++k) {
        const POINTL a = points[2 * k], b = points[2 * k + 1];
        if (plain && clip_.contains(a.x, a.y) && clip_.contains(b.x, b.y))
            paint_line_inside(buffer_.data(), width_, height_, a, b, colour);
        else
            draw_line(a.x, a.y, b.x, b.y);
    }
    position_ = points[count - 1];
}

// ---- Boxes ------------------------------------------------------------------

void raster_surface::draw_box_outline(const pixel_rect& r, bool fill_gaps) {
    const bool dotted = dotted_;
    for_each_border_pixel(r, clip_, [&](int64_t x, int64_t y, int64_t k) {
        const ptrdiff_t i = index_of(x, y);
        if (!dotted || (k & 1) == 0)
            line_pixel(buffer_[i]);
        else if (fill_gaps)
            area_pixel(i, x, y);
    });
}

void raster_surface::box(LONG control, POINTL corner) {
    const pixel_rect r{std::min<int64_t>(position_.x, corner.x), std::min<int64_t>(position_.y, corner.y),
                       std::max<int64_t>(position_.x, corner.x) + 1, std::max<int64_t>(position_.y, corner.y) + 1};
    switch (control) {
    case DRO_FILL:
        fill_area_rect(intersect(r, clip_));
        break;
    case DRO_OUTLINEFILL:
        fill_area_rect(intersect({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, clip_));
        draw_box_outline(r, true);
        break;
    default:
        draw_box_outline(r, false);
        break;
    }
}

// ---- Polygons ---------------------------------------------------------------

bool raster_surface::small_outlined_polygon(POINTL start, const POINTL* points, ULONG count) {
    return ::small_outlined_polygon({buffer_.data(), width_, height_, clip_, line_pixel_, area_pixel_}, clip_, start,
                                    points, count);
}

void raster_surface::polygons(ULONG count, const POLYGON* list, ULONG options, ULONG model) {
    if (!list || count == 0 || clip_.empty()) return;
    const POINTL start = position_;
    // The cells of a mesh.
    if (count == 1 && list[0].aPointl && list[0].ulPoints >= 1 && list[0].ulPoints <= 4 &&
        small_polygons_fast(options, model) && small_outlined_polygon(start, list[0].aPointl, list[0].ulPoints))
        return;
    auto usable = [](const POLYGON& p) { return p.ulPoints == 0 || p.aPointl != nullptr; };
    // Every polygon runs from the current position through its points and back.
    auto for_each_edge = [&](auto&& fn) {
        for (ULONG i = 0; i < count; ++i) {
            const POLYGON& p = list[i];
            if (!usable(p)) continue;
            POINTL from = start;
            for (ULONG k = 0; k < p.ulPoints; ++k) {
                fn(from, p.aPointl[k]);
                from = p.aPointl[k];
            }
            fn(from, start);
        }
    };

    size_t points = 0;
    bounds2<int64_t> hull = bounds2<int64_t>::of(start.x, start.y);
    for (ULONG i = 0; i < count; ++i) {
        if (!usable(list[i])) continue;
        points += static_cast<size_t>(list[i].ulPoints) + 1;
        for (ULONG k = 0; k < list[i].ulPoints; ++k) hull.add(list[i].aPointl[k].x, list[i].aPointl[k].y);
    }
    const int64_t x_min = hull.x_min, x_max = hull.x_max, y_min = hull.y_min, y_max = hull.y_max;
    // Borders and fills lie inside the vertices' bounds.
    const pixel_rect bounds{x_min, y_min, x_max + 1, y_max + 1};
    const pixel_rect visible = intersect(bounds, clip_);
    if (visible.empty()) return;
    const bool inside = visible.x0 == bounds.x0 && visible.y0 == bounds.y0 && visible.x1 == bounds.x1 &&
                        visible.y1 == bounds.y1;

    poly_edge stack_edges[stack_polygon_points];
    int64_t stack_crossings[stack_polygon_points];
    poly_edge* edges = stack_edges;
    int64_t* crossings = stack_crossings;
    if (points > stack_polygon_points) {
        if (edge_heap_.size() < points) {
            edge_heap_.resize(points);
            crossing_heap_.resize(points);
        }
        edges = edge_heap_.data();
        crossings = crossing_heap_.data();
    }
    size_t edge_count = 0;
    for_each_edge([&](POINTL a, POINTL b) {
        if (make_poly_edge(a.x, a.y, b.x, b.y, edges[edge_count])) ++edge_count;
    });

    const bool narrow = x_min >= -narrow_poly_limit && x_max <= narrow_poly_limit && y_min >= -narrow_poly_limit &&
                        y_max <= narrow_poly_limit && clip_.x1 <= narrow_poly_limit && clip_.y1 <= narrow_poly_limit;
    auto for_each_span = [&](auto&& span) {
        if (narrow)
            for_each_polygon_span<false>(edges, edge_count, y_min, y_max, clip_, crossings, span);
        else
            for_each_polygon_span<true>(edges, edge_count, y_min, y_max, clip_, crossings, span);
    };

    const bool boundary = (options & POLYGON_BOUNDARY) != 0;
    const bool inclusive = (model & POLYGON_EXCL) == 0;
    if (!inclusive && !(boundary && mix_kind_ == mix_kind::invert)) {
        // Overpainting: the border simply lands on top of the fill.
        for_each_span([&](int64_t y, int64_t a, int64_t b) { fill_area_span(y, a, b); });
        if (!boundary) return;
        // An edge of no length lights only a vertex that the edges beside it light too,
        // unless every edge is one point (a polygon of one point).
        bool any_edge = false, drawn = false;
        if (inside && !smooth_lines()) {
            for_each_edge([&](POINTL a, POINTL b) {
                any_edge = true;
                if (a == b) return;
                draw_walk(whole_line(a.x, a.y, b.x, b.y));
                drawn = true;
            });
        } else {
            for_each_edge([&](POINTL a, POINTL b) {
                any_edge = true;
                if (a == b) return;
                draw_line(a.x, a.y, b.x, b.y);
                drawn = true;
            });
        }
        if (any_edge && !drawn) draw_line(start.x, start.y, start.x, start.y);
        return;
    }

    // Mark first, then change each pixel once, so that an inverted figure undoes itself.
    ensure_mask();
    uint8_t* mask = mask_.data();
    for_each_span([&](int64_t y, int64_t a, int64_t b) {
        uint8_t* row = mask + index_of(0, y);
        for (int64_t x = a; x < b; ++x) row[x] |= mark_area;
    });
    auto mark_edges = [&](uint8_t mark, bool dotted) {
        for_each_edge([&](POINTL a, POINTL b) {
            const line_walk w = clip_line(a.x, a.y, b.x, b.y, clip_);
            if (w.count > 0) walk_line(mask, width_, height_, w, dotted, [mark](uint8_t& m) { m |= mark; });
        });
    };
    if (inclusive) mark_edges(mark_area, false);
    if (boundary) mark_edges(mark_border, dotted_);
    resolve_mask(visible);
}

namespace {

// The rectangles a series is drawn in, one per task: the part of the clip that the
// series' polygons cover, cut into `rows` x `columns` tiles.
struct series_tiles {
    pixel_rect area;
    int64_t rows = 1, columns = 1;
    int64_t tile_height = 1, tile_width = 1;

    int64_t count() const { return rows * columns; }
    pixel_rect tile(int64_t k) const {
        const int64_t y0 = area.y0 + (k / columns) * tile_height, x0 = area.x0 + (k % columns) * tile_width;
        return intersect(area, {x0, y0, x0 + tile_width, y0 + tile_height});
    }
};

// Near-square tiles, about `wanted` of them, none thinner than the least tile sides: a
// polygon crossing a tile's edge is drawn by both tiles, so the edges are kept short.
series_tiles tiles_over(const pixel_rect& area, int64_t wanted) {
    series_tiles t;
    t.area = area;
    const int64_t w = area.x1 - area.x0, h = area.y1 - area.y0;
    const int64_t most_rows = std::max<int64_t>(1, h / least_tile_rows);
    const int64_t most_columns = std::max<int64_t>(1, w / least_tile_columns);
    t.rows = std::clamp<int64_t>(std::llround(std::sqrt(double(wanted) * double(h) / double(std::max<int64_t>(w, 1)))),
                                 1, most_rows);
    t.columns = std::clamp<int64_t>(wanted / t.rows, 1, most_columns);
    t.rows = std::clamp<int64_t>(wanted / t.columns, 1, most_rows);
    t.tile_height = (h + t.rows - 1) / t.rows;
    t.tile_width = (w + t.columns - 1) / t.columns;
    return t;
}

}  // namespace

bool raster_surface::polygon_series_in_tiles(ULONG count, const POLYGON* list) {
    const int threads = thread_count();
    if (threads == 1 || count < tiled_series_min) return false;
    const pixel_rect clip = intersect(clip_, {0, 0, width_, height_});
    if (clip.empty()) return false;
    // A series painted in order, as the cells of a mesh farthest first are, often lies in
    // a small part of the picture: its tiles are cut from the part it covers, so that all
    // threads find work in it. A polygon of too many points sends the whole series down
    // the one-by-one path.
    const int64_t slices = std::min<int64_t>(int64_t(threads) * slices_per_thread,
                                             (int64_t(count) + series_slice_least - 1) / series_slice_least);
    if (series_extents_.size() < size_t(slices)) series_extents_.resize(size_t(slices));
    std::atomic<bool> too_large{false};
    parallel_ranges(slices, 1, [&](int64_t first_slice, int64_t end_slice) {
        for (int64_t slice = first_slice; slice < end_slice; ++slice) {
            series_extent& e = series_extents_[size_t(slice)];
            e = series_extent{};
            const ULONG from = ULONG(int64_t(count) * slice / slices);
            const ULONG to = ULONG(int64_t(count) * (slice + 1) / slices);
            for (ULONG k = from; k < to; ++k) {
                const POLYGON& p = list[k];
                if (p.ulPoints == 0 || !p.aPointl) continue;
                if (p.ulPoints > polygon_series_points) {
                    too_large.store(true, std::memory_order_relaxed);
                    return;
                }
                for (ULONG i = 0; i < p.ulPoints; ++i) {
                    e.x_min = std::min<int64_t>(e.x_min, p.aPointl[i].x);
                    e.x_max = std::max<int64_t>(e.x_max, p.aPointl[i].x);
                    e.y_min = std::min<int64_t>(e.y_min, p.aPointl[i].y);
                    e.y_max = std::max<int64_t>(e.y_max, p.aPointl[i].y);
                }
            }
        }
    });
    if (too_large.load()) return false;
    series_extent all;
    for (int64_t slice = 0; slice < slices; ++slice) {
        const series_extent& e = series_extents_[size_t(slice)];
        all.x_min = std::min(all.x_min, e.x_min);
        all.x_max = std::max(all.x_max, e.x_max);
        all.y_min = std::min(all.y_min, e.y_min);
        all.y_max = std::max(all.y_max, e.y_max);
    }
    // Borders and fills lie inside the vertices' bounds.
    const pixel_rect covered = intersect(clip, {all.x_min, all.y_min, all.x_max + 1, all.y_max + 1});
    if (covered.empty()) return true;  // nothing of the series is inside the clip
    const series_tiles tiles = tiles_over(covered, int64_t(threads) * tiles_per_thread);
    const int64_t n_tiles = tiles.count();
    if (n_tiles < 2) return false;
    // Each polygon is shared out once to the tiles it touches, a slice of the series per
    // task, so that a tile does not scan the polygons lying elsewhere in the picture.
    const size_t lists = size_t(slices * n_tiles);
    if (series_bins_.size() < lists) series_bins_.resize(lists);
    parallel_ranges(slices, 1, [&](int64_t first_slice, int64_t end_slice) {
        for (int64_t slice = first_slice; slice < end_slice; ++slice) {
            std::vector<binned_polygon>* own = &series_bins_[size_t(slice * n_tiles)];
            for (int64_t b = 0; b < n_tiles; ++b) own[b].clear();
            const ULONG from = ULONG(int64_t(count) * slice / slices);
            const ULONG to = ULONG(int64_t(count) * (slice + 1) / slices);
            for (ULONG k = from; k < to; ++k) {
                const POLYGON& p = list[k];
                if (p.ulPoints == 0 || !p.aPointl) continue;
                int64_t x_lo = p.aPointl[0].x, x_hi = x_lo, y_lo = p.aPointl[0].y, y_hi = y_lo;
                for (ULONG i = 1; i < p.ulPoints; ++i) {
                    x_lo = std::min<int64_t>(x_lo, p.aPointl[i].x);
                    x_hi = std::max<int64_t>(x_hi, p.aPointl[i].x);
                    y_lo = std::min<int64_t>(y_lo, p.aPointl[i].y);
                    y_hi = std::max<int64_t>(y_hi, p.aPointl[i].y);
                }
                // The tiles holding the polygon's bounds inside the covered part.
                x_lo = std::max(x_lo, covered.x0) - covered.x0;
                x_hi = std::min(x_hi, covered.x1 - 1) - covered.x0;
                y_lo = std::max(y_lo, covered.y0) - covered.y0;
                y_hi = std::min(y_hi, covered.y1 - 1) - covered.y0;
                if (x_lo > x_hi || y_lo > y_hi) continue;
                // A cell's points travel with it, so that a tile reads its list straight through.
                binned_polygon entry{k, p.ulPoints, {}};
                if (p.ulPoints <= 4) std::copy(p.aPointl, p.aPointl + p.ulPoints, entry.points);
                for (int64_t r = y_lo / tiles.tile_height, r1 = y_hi / tiles.tile_height; r <= r1; ++r)
                    for (int64_t c = x_lo / tiles.tile_width, c1 = x_hi / tiles.tile_width; c <= c1; ++c)
                        own[r * tiles.columns + c].push_back(entry);
            }
        }
    });
    // Every tile draws the polygons that touch it, clipped to it, slice by slice in the
    // series' order: within a tile the pixels come out as one pass over the series paints
    // them.
    parallel_ranges(n_tiles, 1, [&](int64_t first_tile, int64_t end_tile) {
        for (int64_t tile = first_tile; tile < end_tile; ++tile) {
            paint_target t{buffer_.data(), width_, height_, tiles.tile(tile), line_pixel_, area_pixel_};
            if (t.clip.empty()) continue;
            for (int64_t slice = 0; slice < slices; ++slice) {
                for (const binned_polygon& b : series_bins_[size_t(slice * n_tiles + tile)]) {
                    const POINTL* points = b.count <= 4 ? b.points : list[b.k].aPointl;
                    const POINTL start = points[0];
                    if (b.count <= 4 && ::small_outlined_polygon(t, clip, start, points, b.count)) continue;
                    outlined_polygon(t, start, points, b.count);
                }
            }
        }
    });
    return true;
}

void raster_surface::polygon_series(ULONG count, const POLYGON* list, ULONG options, ULONG model) {
    if (!list) return;
    const bool fast = small_polygons_fast(options, model) && !clip_.empty();
    if (fast && polygon_series_in_tiles(count, list)) {
        for (ULONG k = count; k-- > 0;) {
            if (list[k].ulPoints == 0 || !list[k].aPointl) continue;
            position_ = list[k].aPointl[0];
            break;
        }
        return;
    }
    for (ULONG k = 0; k < count; ++k) {
        const POLYGON& p = list[k];
        if (p.ulPoints == 0 || !p.aPointl) continue;
        position_ = p.aPointl[0];
        if (fast && p.ulPoints <= 4 && small_outlined_polygon(position_, p.aPointl, p.ulPoints)) continue;
        polygons(1, &p, options, model);
    }
}

namespace {

// The tiles the cells of a mesh are drawn in: the clip cut into tiles whose sides are
// powers of two, so that a pixel's tile is found by shifts.
struct cell_tiles : series_tiles {
    int x_shift = 0, y_shift = 0;
};

// Tiles of at most `largest` pixels, and at least `wanted` of them where the sides can
// be halved down to the least tile sides.
cell_tiles cell_tiles_over(const pixel_rect& area, int64_t wanted, int64_t largest) {
    cell_tiles t;
    t.area = area;
    const int64_t w = area.x1 - area.x0, h = area.y1 - area.y0;
    t.x_shift = t.y_shift = largest_cell_tile_shift;
    while (t.x_shift > 0 && (int64_t(1) << (t.x_shift - 1)) >= w) --t.x_shift;
    while (t.y_shift > 0 && (int64_t(1) << (t.y_shift - 1)) >= h) --t.y_shift;
    auto tiles = [&] { return ((w + (int64_t(1) << t.x_shift) - 1) >> t.x_shift) * ((h + (int64_t(1) << t.y_shift) - 1) >> t.y_shift); };
    const int least_x = std::bit_width(uint64_t(least_tile_columns)) - 1, least_y = std::bit_width(uint64_t(least_tile_rows)) - 1;
    while ((tiles() < wanted || (int64_t(1) << (t.x_shift + t.y_shift)) > largest) &&
           (t.x_shift > least_x || t.y_shift > least_y)) {
        // Halve the longer side, so that the tiles stay near square.
        if (t.y_shift <= least_y || (t.x_shift > least_x && t.x_shift >= t.y_shift))
            --t.x_shift;
        else
            --t.y_shift;
    }
    t.tile_width = int64_t(1) << t.x_shift;
    t.tile_height = int64_t(1) << t.y_shift;
    t.columns = (w + t.tile_width - 1) >> t.x_shift;
    t.rows = (h + t.tile_height - 1) >> t.y_shift;
    return t;
}

// An entry of a tile's list of cells: a tiny cell lying wholly in the tile as its
// arrangement (high half) and the place of its lower-left pixel in the tile (low half);
// a tiny cell crossing the tile's edge as a mark and its arrangement, followed by the
// place of its lower-left pixel in the clip (y in the high half); any other cell as a
// mark followed by the cell's index; or a mark of an unused slot. No tiny cell has any
// mark's arrangement: it would have no corner in the box's left column.
constexpr uint32_t listed_by_index = 0xFFFFu;
constexpr uint32_t unused_slot = 0xFFFEu;
constexpr uint32_t tiny_across_tiles = 0xFFFDu;
constexpr int arrangement_shift = 16;

// A list is a chain of chunks of this many slots in its slice's pool, the last slot of
// each holding the index of the next chunk.
constexpr uint32_t chunk_slots = 256;
constexpr uint32_t entry_slots = chunk_slots - 1;
constexpr uint32_t no_chunk = UINT32_MAX;

// Lists the cells of slice `slice` of `slices` of the order for each tile they touch,
// each list a chain in `chains` (one per tile) of chunks taken from `pool`.
void share_out_cells(const mesh_cell_order& cells, int64_t slice, int64_t slices, const cell_tiles& tiles,
                     const pixel_rect& clip, std::vector<uint32_t>& pool, cell_chain* chains) {
    const int64_t count = int64_t(cells.count), n_tiles = tiles.count();
    // Every list starts full and without a chunk, so that its first entry takes one.
    std::fill(chains, chains + n_tiles, cell_chain{no_chunk, no_chunk, entry_slots, 0});
    const int64_t from = count * slice / slices, to = count * (slice + 1) / slices;
    uint32_t taken = 0;
    uint32_t* slots = pool.data();
    // Room for `n` entries at the end of the list of `chain`, in a new chunk where its last
    // has none: the pool grows with room to spare, so that later passes of about as
    // many cells find it.
    auto room = [&](cell_chain& chain, uint32_t n) -> uint32_t* {
        if (chain.used + n > entry_slots) {
            const size_t needed = (size_t(taken) + 1) * chunk_slots;
            if (needed > pool.size()) {
                // The room to spare is only reserved: its pages are not touched until used.
                if (needed > pool.capacity())
                    pool.reserve((size_t(taken) + size_t(taken) / 4 + size_t(n_tiles) + 1) * chunk_slots);
                pool.resize(needed);
                slots = pool.data();
            }
            if (chain.last == no_chunk) {
                chain.first = taken;
            } else {
                uint32_t* end = slots + size_t(chain.last) * chunk_slots;
                std::fill(end + chain.used, end + entry_slots, unused_slot << arrangement_shift);
                end[entry_slots] = taken;
            }
            chain.last = taken++;
            chain.used = 0;
            ++chain.chunks;
        }
        uint32_t* at = slots + size_t(chain.last) * chunk_slots + chain.used;
        chain.used += n;
        return at;
    };
    const int64_t x0 = clip.x0, y0 = clip.y0, x1 = clip.x1 - 1, y1 = clip.y1 - 1;
    const int64_t x_mask = tiles.tile_width - 1, y_mask = tiles.tile_height - 1;
    // The corners lie all over the mesh: gathered a block of cells at a time, many are
    // fetched at once.
    POINTL block[gathered_cells][4];
    for (int64_t first = from; first < to; first += int64_t(gathered_cells)) {
        const int64_t n = std::min<int64_t>(int64_t(gathered_cells), to - first);
        for (int64_t at = 0; at < n; ++at) mesh_cell_corners(cells, cells.order[first + at], block[at]);
        for (int64_t at = 0; at < n; ++at) {
            const POINTL* c = block[at];
            const cell_extent e = extent_of(c);
            const int64_t x_lo = std::max<int64_t>(e.x_min, x0) - x0, x_hi = std::min<int64_t>(e.x_max, x1) - x0;
            const int64_t y_lo = std::max<int64_t>(e.y_min, y0) - y0, y_hi = std::min<int64_t>(e.y_max, y1) - y0;
            if (x_lo > x_hi || y_lo > y_hi) continue;
            const int64_t r0 = y_lo >> tiles.y_shift, r1 = y_hi >> tiles.y_shift;
            const int64_t c0 = x_lo >> tiles.x_shift, c1 = x_hi >> tiles.x_shift;
            if (r0 == r1 && c0 == c1 && is_tiny_cell(e, clip)) {
                const uint32_t place = uint32_t(((y_lo & y_mask) << tiles.x_shift) | (x_lo & x_mask));
                *room(chains[r0 * tiles.columns + c0], 1) = arrangement_of(c, e) << arrangement_shift | place;
                continue;
            }
            // A tiny cell crossing tiles is painted from its masks by each, its own part.
            const bool tiny = is_tiny_cell(e, clip) && x_lo <= 0xFFFF && y_lo <= 0xFFFF;
            const uint32_t mark = tiny ? tiny_across_tiles << arrangement_shift | arrangement_of(c, e)
                                       : listed_by_index << arrangement_shift;
            const uint32_t then = tiny ? uint32_t(y_lo << 16 | x_lo) : uint32_t(cells.order[first + at]);
            for (int64_t r = r0; r <= r1; ++r)
                for (int64_t col = c0; col <= c1; ++col) {
                    uint32_t* pair = room(chains[r * tiles.columns + col], 2);
                    pair[0] = mark;
                    pair[1] = then;
                }
        }
    }
}

}  // namespace

bool raster_surface::mesh_cells_in_tiles(const mesh_cell_order& cells) {
    const int threads = thread_count();
    if (threads == 1 || cells.count < tiled_series_min) return false;
    const pixel_rect clip = intersect(clip_, {0, 0, width_, height_});
    if (clip.empty()) return false;
    const int64_t count = int64_t(cells.count);
    const cell_tiles tiles = cell_tiles_over(clip, int64_t(threads) * cell_tiles_per_thread, cell_tile_pixels);
    const int64_t n_tiles = tiles.count();
    const int64_t slices = std::min<int64_t>(int64_t(threads) * slices_per_thread,
                                             (count + series_slice_least - 1) / series_slice_least);
    try {
        if (cell_pools_.size() < size_t(slices)) cell_pools_.resize(size_t(slices));
        if (cell_chains_.size() < size_t(slices * n_tiles)) cell_chains_.resize(size_t(slices * n_tiles));
        // Each pool gets room for a quarter more than one entry a cell (a cell within a
        // tile takes one), reserved here rather than on the threads, whose heaps would
        // each keep pages of their own, and once rather than grown, which would leave
        // the room outgrown behind in the heap. Untouched, the room costs no memory.
        for (int64_t slice = 0; slice < slices; ++slice) {
            const size_t cells_in_slice = size_t(count * (slice + 1) / slices - count * slice / slices);
            const size_t chunks = (cells_in_slice + cells_in_slice / 4) / entry_slots + size_t(n_tiles) + 1;
            std::vector<uint32_t>& pool = cell_pools_[size_t(slice)];
            if (pool.capacity() < chunks * chunk_slots) pool.reserve(chunks * chunk_slots);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t x_mask = tiles.tile_width - 1;
    // Each slice of the order shares its cells out to the lists of the tiles they touch,
    // in the painter's order; a tiny cell in one tile travels as its place and
    // arrangement, so that the tile paints it without reading its corners again.
    std::atomic<bool> no_room{false};
    parallel_ranges(slices, 1, [&](int64_t first_slice, int64_t end_slice) {
        try {
            for (int64_t slice = first_slice; slice < end_slice; ++slice)
                share_out_cells(cells, slice, slices, tiles, clip, cell_pools_[size_t(slice)],
                                &cell_chains_[size_t(slice * n_tiles)]);
        } catch (const std::bad_alloc&) {
            no_room.store(true, std::memory_order_relaxed);
        }
    });
    // Without room for every list the cells are painted one by one.
    if (no_room.load()) return false;
    // The tiles in the middle of the picture hold most cells: each thread takes the
    // heaviest tile left, so that none is left with a heavy tile when the others are done.
    if (!heaviest_tiles_first(slices, n_tiles)) return false;
    const uint32_t* by_weight = cell_tile_order_.data();
    std::atomic<int64_t> next_tile{0};
    // Every tile paints the cells that touch it, clipped to it, slice by slice in the
    // painter's order: within a tile the pixels come out as one pass over the order
    // paints them.
    parallel_ranges(threads, 1, [&](int64_t, int64_t) {
        for (int64_t taken = next_tile++; taken < n_tiles; taken = next_tile++) {
            const int64_t tile = by_weight[taken];
            const paint_target t{buffer_.data(), width_, height_, tiles.tile(tile), line_pixel_, area_pixel_};
            const int32_t tx = int32_t(t.clip.x0), ty = int32_t(t.clip.y0);
            for (int64_t slice = 0; slice < slices; ++slice) {
                const cell_chain& chain = cell_chains_[size_t(slice * n_tiles + tile)];
                const uint32_t* pool = cell_pools_[size_t(slice)].data();
                for (uint32_t chunk = chain.first; chunk != no_chunk;) {
                    const uint32_t* list = pool + size_t(chunk) * chunk_slots;
                    const bool last = chunk == chain.last;
                    for (uint32_t at = 0, end = last ? chain.used : entry_slots; at < end; ++at) {
                        const uint32_t entry = list[at];
                        const uint32_t arrangement = entry >> arrangement_shift;
                        if (arrangement < tiny_across_tiles) {
                            const uint32_t place = entry & 0xFFFFu;
                            const int32_t x = tx + int32_t(place & uint32_t(x_mask));
                            const int32_t y = ty + int32_t(place >> tiles.x_shift);
                            paint_tiny_at(t, x, y, arrangement);
                            continue;
                        }
                        if (arrangement == unused_slot) continue;
                        if (arrangement == tiny_across_tiles) {
                            const uint32_t place = list[++at];
                            paint_tiny_within(t, int32_t(clip.x0) + int32_t(place & 0xFFFFu),
                                              int32_t(clip.y0) + int32_t(place >> 16), entry & 0xFFFFu);
                            continue;
                        }
                        POINTL c[4];
                        mesh_cell_corners(cells, int32_t(list[++at]), c);
                        if (::small_outlined_polygon(t, clip, c[0], c, 4)) continue;
                        outlined_polygon(t, c[0], c, 4);
                    }
                    chunk = last ? no_chunk : list[entry_slots];
                }
            }
        }
    });
    return true;
}

bool raster_surface::heaviest_tiles_first(int64_t slices, int64_t n_tiles) {
    try {
        if (cell_tile_order_.size() < size_t(n_tiles)) cell_tile_order_.resize(size_t(n_tiles));
        if (cell_tile_weights_.size() < size_t(n_tiles)) cell_tile_weights_.resize(size_t(n_tiles));
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint64_t* weights = cell_tile_weights_.data();
    std::fill(weights, weights + n_tiles, uint64_t(0));
    for (int64_t slice = 0; slice < slices; ++slice) {
        const cell_chain* chains = &cell_chains_[size_t(slice * n_tiles)];
        for (int64_t tile = 0; tile < n_tiles; ++tile)
            if (chains[tile].chunks > 0) weights[tile] += uint64_t(chains[tile].chunks - 1) * entry_slots + chains[tile].used;
    }
    uint32_t* order = cell_tile_order_.data();
    for (int64_t tile = 0; tile < n_tiles; ++tile) order[tile] = uint32_t(tile);
    std::sort(order, order + n_tiles, [weights](uint32_t a, uint32_t b) {
        return weights[a] != weights[b] ? weights[a] > weights[b] : a < b;
    });
    return true;
}

void raster_surface::mesh_cell_series(const mesh_cell_order& cells, ULONG options, ULONG model) {
    if (!cells.points || !cells.order || cells.count == 0) return;
    if (!small_polygons_fast(options, model) || clip_.empty()) {
        drawing_surface::mesh_cell_series(cells, options, model);
        return;
    }
    if (!mesh_cells_in_tiles(cells)) {
        const paint_target t{buffer_.data(), width_, height_, clip_, line_pixel_, area_pixel_};
        // The corners lie all over the mesh: gathered a block of cells at a time, many are
        // fetched at once, and then painted.
        POINTL block[gathered_cells][4];
        for (size_t first = 0; first < cells.count; first += gathered_cells) {
            const size_t n = std::min(gathered_cells, cells.count - first);
            for (size_t at = 0; at < n; ++at) mesh_cell_corners(cells, cells.order[first + at], block[at]);
            for (size_t at = 0; at < n; ++at) {
                POINTL* c = block[at];
                if (::small_outlined_polygon(t, clip_, c[0], c, 4)) continue;
                position_ = c[0];
                const POLYGON p{4, c};
                polygons(1, &p, options, model);
            }
        }
    }
    position_ = cells.points[cells.order[cells.count - 1]];
}

namespace {

// The largest window series_polygon_marks fills, a side.
constexpr int largest_marks_window = 64;

}  // namespace

bool raster_surface::series_polygon_marks(const POLYGON& p, ULONG options, ULONG model, POINTL origin, int width,
                                          int height, uint8_t* marks) const {
    if (!small_polygons_fast(options, model) || !p.aPointl || p.ulPoints == 0 ||
        p.ulPoints > polygon_series_points || width <= 0 || height <= 0 || width > largest_marks_window ||
        height > largest_marks_window)
        return false;
    // The polygon drawn as the series draws it into a picture of the window alone, area
    // colour 1 and line colour 2 over 0, the window's pixel (0, 0) at `origin`.
    uint32_t window[largest_marks_window * largest_marks_window];
    std::fill(window, window + ptrdiff_t(width) * height, 0u);
    POINTL points[polygon_series_points];
    constexpr int64_t farthest = int64_t(1) << 30;
    for (ULONG k = 0; k < p.ulPoints; ++k) {
        const int64_t x = int64_t(p.aPointl[k].x) - origin.x, y = int64_t(p.aPointl[k].y) - origin.y;
        if (x < -farthest || x > farthest || y < -farthest || y > farthest) return false;
        points[k] = POINTL{LONG(x), LONG(y)};
    }
    const paint_target t{window, width, height, {0, 0, width, height}, 2u, 1u};
    if (!(p.ulPoints <= 4 && ::small_outlined_polygon(t, t.clip, points[0], points, p.ulPoints)))
        outlined_polygon(t, points[0], points, p.ulPoints);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) marks[y * width + x] = uint8_t(window[t.index_of(x, y)]);
    return true;
}

// ---- Erase and window fills -------------------------------------------------

// ---- Depth-buffered drawing ---------------------------------------------------

depth_target raster_surface::depth_target_of() {
    depth_target t;
    t.pixels = buffer_.data();
    t.depth = depth_open_ ? depth_.data() : nullptr;
    t.width = width_;
    t.height = height_;
    t.clip = clip_;
    return t;
}

void raster_surface::begin_depth_pass() {
    if (buffer_.size() > depth_.capacity()) {
        // A fresh depth buffer, advised as the picture buffer is, before it is written.
        std::vector<float>().swap(depth_);
        depth_.reserve(buffer_.size());
        advise_large_pages(depth_.data(), buffer_.size() * sizeof(float));
    }
    depth_.assign(buffer_.size(), 0.0f);
    begin_smooth_samples(smooth_room_);
    depth_open_ = true;
}

void raster_surface::shaded_triangles(size_t count, const shaded_vertex* corners) {
    if (smooth_ && depth_open_)
        fill_smooth_triangles(depth_target_of(), count, corners, smooth_room_);
    else
        fill_shaded_triangles(depth_target_of(), count, corners);
}

void raster_surface::shaded_mesh_triangles(const shaded_mesh& mesh) {
    if (smooth_ && depth_open_)
        fill_smooth_mesh(depth_target_of(), mesh, smooth_room_);
    else
        fill_shaded_mesh(depth_target_of(), mesh);
}

void raster_surface::flat_triangle(const POINTL corners[3], uint32_t rgb) {
    if (!corners) return;
    shaded_vertex v[3];
    for (int k = 0; k < 3; ++k) {
        // Integer points are pixel centres here, as the polygons' are.
        v[k].x = float(corners[k].x) + 0.5f;
        v[k].y = float(corners[k].y) + 0.5f;
        v[k].w = 1.0f;
        v[k].r = float((rgb >> 16) & 0xFF);
        v[k].g = float((rgb >> 8) & 0xFF);
        v[k].b = float(rgb & 0xFF);
    }
    depth_target t = depth_target_of();
    t.depth = nullptr;
    fill_shaded_triangles(t, 1, v);
}

void raster_surface::depth_lines(size_t count, const depth_point* ends, uint32_t rgb) {
    draw_depth_lines(depth_target_of(), count, ends, rgb, smooth_);
}

void raster_surface::erase() { std::fill(buffer_.begin(), buffer_.end(), black_pixel); }

void raster_surface::fill_rect(const RECTL& rect, LONG colour) {
    const pixel_rect r = intersect({rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}, clip_);
    if (r.empty()) return;
    const uint32_t c = palette_pixel(colour);
    for (int64_t y = r.y0; y < r.y1; ++y) {
        uint32_t* row = buffer_.data() + index_of(0, y);
        std::fill(row + r.x0, row + r.x1, c);
    }
}
