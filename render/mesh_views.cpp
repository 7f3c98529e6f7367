#include "render/mesh_views.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "lines/body_lines.h"
#include "lines/line_queue.h"
#include "platform/parallel_loops.h"
#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/cell_order.h"
#include "render/kept_storage.h"
#include "render/line_clip.h"
#include "render/polygon_clip.h"
#include "view/projection.h"

cell_pass_tally cell_pass_counts;

namespace {

void set_wire_attributes(const scene_context& s, const model& m) {
    GpiSetColor(s.hps, m.active == 1 ? CLR_BLUE : CLR_DARKBLUE);
    GpiSetBackColor(s.hps, CLR_BLACK);
    GpiSetBackMix(s.hps, BM_OVERPAINT);
}

// Both ends of the line, or false when one is missing.
bool ends_of(const body_proj& p, const surf_line& l, const pdot*& from, const pdot*& to) {
    from = line_from(p, l);
    to = line_to(p, l);
    return from && to;
}

// n_dots must match the grid the cells are read from, or cell corners would fall
// outside the array.
bool grid_consistent(const body& b, const body_proj& p) {
    if (b.nu < 0 || b.nv < 0) return false;
    const int64_t expected = (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1);
    return p.n_dots == expected && p.pdots.size() >= p.n_dots;
}

// Grid rows per piece of a parallel loop over the cells.
int64_t rows_per_piece(int32_t dots_per_row) { return std::max<int64_t>(1, 4096 / std::max(dots_per_row, 1)); }

// What the covered and hidden-line views keep of one model's last pass: the keys, the
// device point of every dot, which of them were mapped, which cells were drawable, and
// the painter's order these gave. A pass whose inputs all come out the same paints in
// that order again without sorting.
struct cell_pass {
    int32_t n_dots = 0, r = 0;  // the grid the buffers hold
    std::vector<float> key;     // 1-based, element 0 unused
    std::vector<POINTL> device;
    std::vector<uint8_t> mapped;
    std::unique_ptr<bool[]> drawable;
    size_t drawable_room = 0;
    std::vector<int32_t> order;
    int32_t count = 0;
    bool order_valid = false;
    order_scratch scratch;
};

// Cells clipped to the box, gathered for the surface in large series, so that it can
// spread one series over its threads; kept from pass to pass. Each cell of a series has
// a fixed place in `corners` (polygon_capacity points), so that the series is built
// over the threads too. With several threads two of them take turns: one is painted
// while the next is built.
struct cell_series {
    static constexpr size_t points = size_t(1) << 17;
    std::vector<POLYGON> list;
    std::vector<POINTL> corners;
};

struct wire_pass {
    std::vector<POINTL> device;
    std::vector<uint8_t> mapped;
};

// The buffers of the mesh views, process-wide: one cell_pass per model slot (and one
// for a model record outside the slots), the two shared series and the wire buffers.
// They only spare work; what a pass draws never depends on them.
struct view_buffers {
    cell_pass demo[demo_slot_count];
    cell_pass ascii[ascii_slot_count];
    cell_pass other;
    const model* other_owner = nullptr;
    cell_series series[2];
    wire_pass wire;
};

view_buffers& buffers() {
    static view_buffers b;
    return b;
}

cell_pass& pass_for(const model& m) {
    view_buffers& b = buffers();
    const std::less<const model*> before;
    if (!before(&m, demo_models) && before(&m, demo_models + demo_slot_count)) return b.demo[&m - demo_models];
    if (!before(&m, ascii_models) && before(&m, ascii_models + ascii_slot_count)) return b.ascii[&m - ascii_models];
    if (b.other_owner != &m) {
        b.other_owner = &m;
        b.other.order_valid = false;
    }
    return b.other;
}

// Sizes the pass's buffers for the grid; false when the heap has no room. A new grid
// forgets the kept order.
bool fit_pass(cell_pass& c, int32_t n_dots, int32_t r) {
    if (c.n_dots != n_dots || c.r != r) {
        c.order_valid = false;
        c.n_dots = n_dots;
        c.r = r;
    }
    const size_t n = size_t(n_dots) + 1;
    if (c.drawable_room < n) {
        c.drawable.reset(new (std::nothrow) bool[n]());
        c.drawable_room = c.drawable ? n : 0;
    }
    if (c.drawable && room_for(c.key, n) && room_for(c.device, n) && room_for(c.mapped, n) && room_for(c.order, n))
        return true;
    c.order_valid = false;
    c.n_dots = c.r = 0;
    return false;
}

// Writes the keys (the mean depth of the four corners of the cell at k, or the dot's
// own depth where no cell starts), the device points, the mapped and the drawable
// marks of the pass, row by row over the threads. Returns true when any of them differs
// from what the buffers held.
bool compute_cells(const scene_context& s, const body& b, const body_proj& p, cell_pass& c) {
    const int32_t r = b.nv + 1;
    const pdot* dots = p.pdots.begin();
    auto pd = [dots](int32_t k) -> const pdot& { return dots[k - 1]; };  // dot k, 1-based
    float* key = c.key.data();
    POINTL* device = c.device.data();
    uint8_t* mapped = c.mapped.data();
    bool* drawable = c.drawable.get();
    std::atomic<bool> changed{false};
    parallel_ranges(b.nu + 1, rows_per_piece(r), [&](int64_t first, int64_t end) {
        bool differs = false;
        for (int32_t i = int32_t(first), k = int32_t(first) * r + 1; i < int32_t(end); ++i) {
            for (int32_t j = 0; j <= b.nv; ++j, ++k) {
                const float v = i < b.nu && j < b.nv
                                    ? 0.25f * (pd(k).depth + pd(k + r).depth + pd(k + r + 1).depth + pd(k + 1).depth)
                                    : pd(k).depth;
                POINTL d{};
                const uint8_t m = image_to_device(s, pd(k), d) ? 1 : 0;
                differs |= std::memcmp(&key[k], &v, sizeof v) != 0 || mapped[k] != m ||
                           (m == 1 && (device[k].x != d.x || device[k].y != d.y));
                key[k] = v;
                mapped[k] = m;
                device[k] = d;
            }
        }
        if (differs) changed.store(true, std::memory_order_relaxed);
    });
    parallel_ranges(b.nu + 1, rows_per_piece(r), [&](int64_t first, int64_t end) {
        bool differs = false;
        for (int32_t i = int32_t(first), k = int32_t(first) * r + 1; i < int32_t(end); ++i) {
            for (int32_t j = 0; j <= b.nv; ++j, ++k) {
                const bool d = i < b.nu && j < b.nv && mapped[k] && mapped[k + r] && mapped[k + r + 1] && mapped[k + 1];
                differs |= drawable[k] != d;
                drawable[k] = d;
            }
        }
        if (differs) changed.store(true, std::memory_order_relaxed);
    });
    return changed.load();
}

// Hands the cells of `order` to the surface clipped to the box, in long series built
// over the threads: each series is built while the surface paints the one before, so
// that threads done with their tiles build the next.
void paint_clipped_cells(const scene_context& s, const cell_pass& c, cell_series (&series)[2]) {
    constexpr size_t stride = size_t(polygon_capacity);
    constexpr size_t per_series = cell_series::points / stride;
    // With one thread a series is built after the one before is painted, into the same room.
    const int buffers_used = thread_count() > 1 ? 2 : 1;
    bool room = true;
    for (int b = 0; b < buffers_used; ++b)
        room = room && room_for(series[b].list, per_series) && room_for(series[b].corners, cell_series::points);
    if (!room) {
        // No room for long series: the short ones of polygon_batch paint the same.
        polygon_batch batch(s);
        polygon_buffer cell;
        for (int32_t at = 0; at < c.count; ++at) {
            const int32_t k = c.order[at];
            cell.points[0] = c.device[k];
            cell.points[1] = c.device[k + c.r];
            cell.points[2] = c.device[k + c.r + 1];
            cell.points[3] = c.device[k + 1];
            cell.count = 4;
            batch.add(cell);
        }
        return;
    }
    const int32_t* order = c.order.data();
    const POINTL* device = c.device.data();
    const int32_t r = c.r;
    // Builds the series of the cells from `first` into `into`; returns its polygons.
    auto build = [&](int32_t first, cell_series& into) -> ULONG {
        POLYGON* list = into.list.data();
        POINTL* corners = into.corners.data();
        const int32_t cells = std::min<int32_t>(c.count - first, int32_t(per_series));
        // A cell the box leaves nothing of gets an empty polygon, which the surface passes over.
        parallel_ranges(cells, 4096, [&](int64_t from, int64_t end) {
            polygon_buffer cell;
            for (int64_t at = from; at < end; ++at) {
                const int32_t k = order[first + at];
                POINTL* to = corners + size_t(at) * stride;
                cell.points[0] = device[k];
                cell.points[1] = device[k + r];
                cell.points[2] = device[k + r + 1];
                cell.points[3] = device[k + 1];
                cell.count = 4;
                int16_t visible = 0;
                clip_polygon(s, cell, visible);
                const size_t n = visible == 1 ? std::min<size_t>(cell.count, polygon_capacity) : 0;
                std::copy(cell.points, cell.points + n, to);
                list[at] = POLYGON{ULONG(n), to};
            }
        });
        // The surfaces that record what they are given see only what is painted.
        ULONG polygons = 0;
        for (int32_t at = 0; at < cells; ++at)
            if (list[at].ulPoints != 0) list[polygons++] = list[at];
        return polygons;
    };
    ULONG ready = build(0, series[0]);
    for (int32_t first = 0, now = 0; first < c.count; first += int32_t(per_series), now = (now + 1) % buffers_used) {
        const int32_t next = first + int32_t(per_series);
        ULONG following = 0;
        auto paint = [&] {
            if (ready > 0) draw_polygon_series(s.hps, ready, series[now].list.data(), POLYGON_BOUNDARY, POLYGON_EXCL);
        };
        if (next < c.count)
            run_beside([&] { following = build(next, series[(now + 1) % buffers_used]); }, paint);
        else
            paint();
        ready = following;
    }
}

// Hands the cells of `order` to the surface: whole, as the mesh's cells in the painter's
// order, or clipped to the box when box_mode is 1.
void paint_cells(const scene_context& s, const cell_pass& c, cell_series (&series)[2]) {
    if (c.count <= 0) return;
    if (s.box_mode != 1) {
        const mesh_cell_order cells{c.device.data(), c.r, c.order.data(), size_t(c.count)};
        draw_mesh_cell_series(s.hps, cells, POLYGON_BOUNDARY, POLYGON_EXCL);
        return;
    }
    paint_clipped_cells(s, c, series);
}

}  // namespace

namespace {

// Calls add(from, to) with the pdot indices (from 0) of the grid lines of a grid of
// nu x nv cells in the order and direction of their line numbers (lines/body_lines.cpp):
// cell by cell, row by row, each cell's next-row line, next-column line, then its
// row-0 and column-0 lines where it lays them out. A grid of one row or column of
// dots runs along it.
template <typename Add>
void visit_grid_lines(int32_t nu, int32_t nv, Add&& add) {
    const size_t r = size_t(nv) + 1;
    auto at = [r](int32_t i, int32_t j) { return size_t(i) * r + size_t(j); };
    if (nu == 0) {
        for (int32_t j = 0; j < nv; ++j) add(at(0, j + 1), at(0, j));
        return;
    }
    if (nv == 0) {
        for (int32_t i = 0; i < nu; ++i) add(at(i, 0), at(i + 1, 0));
        return;
    }
    for (int32_t i = 0; i < nu; ++i) {
        for (int32_t j = 0; j < nv; ++j) {
            add(at(i + 1, j), at(i + 1, j + 1));      // next row
            add(at(i + 1, j + 1), at(i, j + 1));      // next column
            if (i == 0) add(at(0, j + 1), at(0, j));  // row 0
            if (j == 0) add(at(i, 0), at(i + 1, 0));  // column 0
        }
    }
}

}  // namespace

void draw_wire_frame(const scene_context& s, const model& m) {
    set_wire_attributes(s, m);
    if (!has_device_mapping(s)) return;
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const int32_t n = p.n_lines < p.lines.size() ? p.n_lines : p.lines.size();
    // A model built without its line table (a one-off picture of the wire view) draws
    // the grid lines its table would hold, from the grid itself.
    const bool from_grid = n <= 0 && p.lines.empty() && grid_consistent(b, p) && (b.nu > 0 || b.nv > 0);
    if ((n <= 0 && !from_grid) || p.pdots.empty()) return;
    // Every dot ends up to four grid lines: it is mapped to the device once for the pass.
    const size_t dots = size_t(p.pdots.size());
    wire_pass& w = buffers().wire;
    if (!room_for(w.device, dots) || !room_for(w.mapped, dots)) return;
    POINTL* device = w.device.data();
    uint8_t* mapped = w.mapped.data();
    const pdot* first = p.pdots.begin();
    parallel_ranges(int64_t(dots), 4096, [&](int64_t from, int64_t end) {
        for (int64_t k = from; k < end; ++k) mapped[k] = image_to_device(s, first[k], device[k]) ? 1 : 0;
    });
    device_segment_batch batch(s);
    auto add = [&](size_t from, size_t to) {
        if (is_behind_eye(first[from]) || is_behind_eye(first[to])) return;
        if (mapped[from] && mapped[to]) batch.add(device[from], device[to]);
    };
    if (from_grid) {
        visit_grid_lines(b.nu, b.nv, add);
        return;
    }
    // The line records stream through once per pass: fetched well ahead, they do not
    // hold the loop up.
    constexpr int32_t lines_ahead = 256;
    for (int32_t l = 1; l <= n; ++l) {
        if (l + lines_ahead <= n) __builtin_prefetch(&p.lines[l + lines_ahead]);
        const surf_line& line = p.lines[l];
        if (line_kind(line) != line_kind_grid) continue;
        // Ends are pdot numbers, 1..dots where set.
        if (line.from < 1 || line.to < 1 || size_t(line.from) > dots || size_t(line.to) > dots) continue;
        add(size_t(line.from - 1), size_t(line.to - 1));
    }
}

void draw_cell_quads(const scene_context& s, const model& m, LONG outline, LONG fill) {
    GpiSetBackMix(s.hps, BM_OVERPAINT);
    if (!has_device_mapping(s)) return;
    GpiSetPattern(s.hps, PATSYM_SOLID);
    GpiSetColor(s.hps, outline);
    AREABUNDLE area;
    area.lColor = fill;
    GpiSetAttrs(s.hps, PRIM_AREA, ABB_COLOR, ABB_SET, &area);

    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    if (p.n_dots <= 0 || !grid_consistent(b, p)) return;
    cell_pass& c = pass_for(m);
    const int32_t r = b.nv + 1;
    if (!fit_pass(c, p.n_dots, r)) return;
    const bool changed = compute_cells(s, b, p, c);
    ++cell_pass_counts.passes;
    // Cells clipped to the box are not the polygons of their corners: the surface is
    // asked about cells only when they are painted whole.
    const cell_set cells{p.n_dots, r, c.key.data(), c.drawable.get(), c.device.data(),
                         s.box_mode == 1 ? nullptr : s.hps};
    if (changed || !c.order_valid || !order_still_paints_alike(cells, c.scratch)) {
        c.count = painter_order(cells, c.order.data(), c.scratch);
        c.order_valid = c.count >= 0;
        ++cell_pass_counts.sorted;
        if (!c.order_valid) return;
    }
    paint_cells(s, c, buffers().series);
}

void draw_hidden_line_view(const scene_context& s, const model& m) { draw_cell_quads(s, m, CLR_BLUE, CLR_BLACK); }

void draw_covered_view(const scene_context& s, const model& m) {
    draw_cell_quads(s, m, CLR_BLACK, first_proj(m).colour);
}

void draw_contour_lines(const scene_context& s, model& m) {
    GpiSetBackColor(s.hps, CLR_BLACK);
    GpiSetBackMix(s.hps, BM_OVERPAINT);
    GpiSetColor(s.hps, CLR_WHITE);
    if (!has_device_mapping(s)) return;
    body_proj& p = first_proj(m);
    line_queue& contour = p.visual_bound_lines;
    // An empty list is left alone: taking from it would mark it unusable.
    if (contour.active == 0 || !contour.head) return;
    line_queue_visit(contour, [&](surf_line& l) {
        const pdot *from, *to;
        if (ends_of(p, l, from, to)) draw_segment(s, *from, *to);
    });
}

void draw_zoomed_wire_frame(const scene_context& s, const model& m) {
    set_wire_attributes(s, m);
    if (s.zoom_scale_ready == 0) return;
    const body_proj& p = first_proj(m);
    const int32_t n = p.n_lines < p.lines.size() ? p.n_lines : p.lines.size();
    for (int32_t l = 1; l <= n; ++l) {
        const surf_line& line = p.lines[l];
        const pdot *from, *to;
        if (line_kind(line) != line_kind_grid || !ends_of(p, line, from, to)) continue;
        draw_zoomed_segment(s, *from, *to);
    }
}
