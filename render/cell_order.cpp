#include "render/cell_order.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "platform/bounds.h"
#include "platform/drawing_surface.h"
#include "platform/pm_constants.h"
#include "platform/parallel_loops.h"
#include "render/kept_storage.h"
#include "view/projection.h"

namespace {

// Where the fast order may not stand in for index_sort's: more cells of one key than
// this are handed to index_sort rather than compared pair by pair.
constexpr int32_t most_tied_cells = 16;

// Device bounds further apart than this share no pixel even after box clipping has
// moved a crossing point onto the box by a pixel.
constexpr int64_t clip_slack = 2;

struct cell_bounds {
    int64_t x_min, x_max, y_min, y_max;
};

// Every pixel a cell paints, outline included, lies within its corners' bounds.
cell_bounds bounds_of(const cell_set& c, int32_t k) {
    const POINTL corners[4] = {c.device[k], c.device[k + c.r], c.device[k + c.r + 1], c.device[k + 1]};
    bounds2<int64_t> b = bounds2<int64_t>::of(corners[0].x, corners[0].y);
    for (const POINTL& p : corners) b.add(p.x, p.y);
    return {b.x_min, b.x_max, b.y_min, b.y_max};
}

bool apart(const cell_bounds& a, const cell_bounds& b) {
    return a.x_max + clip_slack < b.x_min || b.x_max + clip_slack < a.x_min || a.y_max + clip_slack < b.y_min ||
           b.y_max + clip_slack < a.y_min;
}

// Sorts n slots (rank in the high half, cell in the low half) by rank, stably, one
// byte of the rank per pass, between `slots` and `spare` (room for n each). Returns
// whichever of the two holds the result.
uint64_t* radix_sort_by_rank(uint64_t* slots, uint64_t* spare, int32_t n) {
    uint32_t count[4][256] = {};
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t rank = uint32_t(slots[i] >> 32);
        for (int d = 0; d < 4; ++d) ++count[d][(rank >> (8 * d)) & 0xFF];
    }
    for (int d = 0; d < 4 && n > 0; ++d) {
        const uint32_t first = (uint32_t(slots[0] >> 32) >> (8 * d)) & 0xFF;
        if (count[d][first] == uint32_t(n)) continue;  // one value of this byte throughout
        uint32_t at[256];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            at[b] = sum;
            sum += count[d][b];
        }
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t b = (uint32_t(slots[i] >> 32) >> (8 * d)) & 0xFF;
            spare[at[b]++] = slots[i];
        }
        std::swap(slots, spare);
    }
    return slots;
}

// Cells of equal keys that share pixels are compared within a window of at most this
// many pixels a side; and cells up to this many rows and columns away in the grid are
// searched for a nearer one that paints over the pixels where their order would show.
constexpr int marks_side = 32;
constexpr int32_t cover_reach = 2;

// The painter's marks of cell k within the window (see series_polygon_marks).
bool marks_of(const cell_set& c, int32_t k, POINTL origin, int width, int height, uint8_t* marks) {
    POINTL corners[4] = {c.device[k], c.device[k + c.r], c.device[k + c.r + 1], c.device[k + 1]};
    return c.painter->series_polygon_marks(POLYGON{4, corners}, POLYGON_BOUNDARY, POLYGON_EXCL, origin, width,
                                           height, marks);
}

// Whether cells a and b, of equal keys, paint the same picture in either order: each
// pixel that both paint they leave alike, or a cell painted after both (one of a nearer
// key among their neighbours in the grid) paints it over. Only the painter can tell.
bool order_cannot_show(const cell_set& c, int32_t a, int32_t b) {
    if (!c.painter) return false;
    const cell_bounds ba = bounds_of(c, a), bb = bounds_of(c, b);
    const int64_t x0 = std::min(ba.x_min, bb.x_min), y0 = std::min(ba.y_min, bb.y_min);
    const int64_t width = std::max(ba.x_max, bb.x_max) - x0 + 1, height = std::max(ba.y_max, bb.y_max) - y0 + 1;
    if (width > marks_side || height > marks_side) return false;
    const POINTL origin{LONG(x0), LONG(y0)};
    const int w = int(width), h = int(height), pixels = w * h;
    uint8_t marks_a[marks_side * marks_side], marks_b[marks_side * marks_side], shown[marks_side * marks_side];
    if (!marks_of(c, a, origin, w, h, marks_a) || !marks_of(c, b, origin, w, h, marks_b)) return false;
    int showing = 0;
    for (int i = 0; i < pixels; ++i) {
        shown[i] = marks_a[i] != 0 && marks_b[i] != 0 && marks_a[i] != marks_b[i];
        showing += shown[i];
    }
    if (showing == 0) return true;
    const uint32_t rank = key_rank(c.key[a]);
    const int32_t rows = c.n_dots / c.r;
    uint8_t marks_k[marks_side * marks_side];
    for (const int32_t centre : {a, b}) {
        const int32_t i = (centre - 1) / c.r, j = (centre - 1) % c.r;
        for (int32_t i2 = std::max(0, i - cover_reach); i2 <= std::min(rows - 1, i + cover_reach); ++i2)
            for (int32_t j2 = std::max(0, j - cover_reach); j2 <= std::min(c.r - 1, j + cover_reach); ++j2) {
                const int32_t k = i2 * c.r + j2 + 1;
                // Drawable cells have keys that are not NaN.
                if (!c.drawable[k] || !(key_rank(c.key[k]) < rank)) continue;
                if (!marks_of(c, k, origin, w, h, marks_k)) return false;
                for (int p = 0; p < pixels; ++p)
                    if (shown[p] && marks_k[p] != 0) {
                        shown[p] = 0;
                        --showing;
                    }
                if (showing == 0) return true;
            }
    }
    return false;
}

// True when every run of equal ranks among the sorted slots is of cells that share no
// pixel, or whose order the painter says cannot show (those pairs go to `alike`), so
// that any order among them paints the same picture.
bool ties_are_apart(const cell_set& c, const uint64_t* slots, int32_t n,
                    std::vector<std::pair<int32_t, int32_t>>& alike) {
    for (int32_t first = 0; first < n;) {
        int32_t end = first + 1;
        while (end < n && (slots[end] >> 32) == (slots[first] >> 32)) ++end;
        if (end - first == 1) {
            first = end;
            continue;
        }
        if (end - first > most_tied_cells) return false;
        for (int32_t a = first; a < end; ++a) {
            const int32_t ka = int32_t(uint32_t(slots[a]));
            const cell_bounds ba = bounds_of(c, ka);
            for (int32_t b = a + 1; b < end; ++b) {
                const int32_t kb = int32_t(uint32_t(slots[b]));
                if (apart(ba, bounds_of(c, kb))) continue;
                if (!order_cannot_show(c, ka, kb)) return false;
                alike.emplace_back(ka, kb);
            }
        }
        first = end;
    }
    return true;
}

// True when two neighbouring cells (sharing a corner) have equal keys and the painter
// cannot tell that their order does not show: they share pixels, so index_sort's order
// is needed, and this is seen before any sorting.
bool neighbours_tie(const cell_set& c) {
    const int32_t steps[] = {1, c.r - 1, c.r, c.r + 1};
    std::atomic<bool> tie{false};
    parallel_ranges(c.n_dots, 65536, [&](int64_t from, int64_t end) {
        // Keys first: equal ones are few, so the marks are read only for them.
        const float* key = c.key;
        for (int32_t k = int32_t(from) + 1; k <= int32_t(end); ++k) {
            const float own = key[k];
            for (int32_t step : steps) {
                const int32_t other = k + step;
                if (other > c.n_dots || !(key[other] == own)) continue;
                if (c.drawable[k] && c.drawable[other] && !order_cannot_show(c, k, other)) {
                    tie.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        }
    });
    return tie.load();
}

// Pieces of the index table that the drawable cells are gathered from side by side.
constexpr int64_t gather_pieces = 64;
constexpr int32_t gather_least = 65536;

}  // namespace

int32_t painter_order_by_index_sort(const cell_set& c, int32_t* out, order_scratch& scratch) {
    scratch.alike.clear();
    if (c.n_dots <= 0) return 0;
    if (!room_for(scratch.indexes, size_t(c.n_dots) + 1)) return -1;
    int32_t* order = scratch.indexes.data();
    index_sort(c.n_dots, c.key, order);
    // Farthest cell first, so that nearer cells overpaint it: piece p takes the sorted
    // places from the far end, and learns where its cells go from the pieces before it.
    const int64_t pieces = c.n_dots < gather_least ? 1 : gather_pieces;
    auto place_bound = [&](int64_t p) { return int32_t(c.n_dots - int64_t(c.n_dots) * p / pieces); };
    int32_t counted[gather_pieces + 1] = {};
    parallel_ranges(pieces, 1, [&](int64_t first, int64_t end) {
        for (int64_t p = first; p < end; ++p) {
            int32_t n = 0;
            for (int32_t at = place_bound(p); at > place_bound(p + 1); --at) n += c.drawable[order[at]] ? 1 : 0;
            counted[p + 1] = n;
        }
    });
    for (int64_t p = 1; p <= pieces; ++p) counted[p] += counted[p - 1];
    parallel_ranges(pieces, 1, [&](int64_t first, int64_t end) {
        for (int64_t p = first; p < end; ++p) {
            int32_t* to = out + counted[p];
            for (int32_t at = place_bound(p); at > place_bound(p + 1); --at)
                if (c.drawable[order[at]]) *to++ = order[at];
        }
    });
    return counted[pieces];
}

int32_t painter_order_by_index_sort(const cell_set& c, int32_t* out) {
    order_scratch scratch;
    return painter_order_by_index_sort(c, out, scratch);
}

int32_t painter_order(const cell_set& c, int32_t* out, order_scratch& scratch, order_source* source) {
    if (source) *source = order_source::index_sort;
    if (c.n_dots <= 0) return 0;
    scratch.alike.clear();
    if (neighbours_tie(c)) return painter_order_by_index_sort(c, out, scratch);
    const size_t n = size_t(c.n_dots);
    if (!room_for(scratch.slots, 2 * n)) return painter_order_by_index_sort(c, out, scratch);
    uint64_t* slots = scratch.slots.data();
    int32_t cells = 0;
    for (int32_t k = 1; k <= c.n_dots; ++k) {
        if (!c.drawable[k]) continue;
        if (std::isnan(c.key[k])) return painter_order_by_index_sort(c, out, scratch);
        slots[cells++] = uint64_t(key_rank(c.key[k])) << 32 | uint32_t(k);
    }
    const uint64_t* sorted = radix_sort_by_rank(slots, slots + n, cells);
    if (!ties_are_apart(c, sorted, cells, scratch.alike)) return painter_order_by_index_sort(c, out, scratch);
    // Farthest cell first, so that nearer cells overpaint it.
    for (int32_t i = 0; i < cells; ++i) out[i] = int32_t(uint32_t(sorted[cells - 1 - i]));
    if (source) *source = order_source::radix;
    return cells;
}

int32_t painter_order(const cell_set& c, int32_t* out, order_source* source) {
    order_scratch scratch;
    return painter_order(c, out, scratch, source);
}

bool order_still_paints_alike(const cell_set& c, const order_scratch& scratch) {
    for (const auto& [a, b] : scratch.alike)
        if (!order_cannot_show(c, a, b)) return false;
    return true;
}
