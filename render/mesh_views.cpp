#include "render/mesh_views.h"

#include <functional>
#include <memory>
#include <new>

#include "lines/line_queue.h"
#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/cell_order.h"
#include "render/line_clip.h"
#include "render/polygon_clip.h"
#include "view/projection.h"

namespace {

void set_wire_attributes(const scene_context& s, const model& m) {
    GpiSetColor(s.hps, m.active == 1 ? CLR_BLUE : CLR_DARKBLUE);
    GpiSetBackColor(s.hps, CLR_BLACK);
    GpiSetBackMix(s.hps, BM_OVERPAINT);
}

bool has_ends(const surf_line& l) { return l.from && l.to; }

// n_dots must match the grid the cells are read from, or cell corners would fall
// outside the array.
bool grid_consistent(const body& b, const body_proj& p) {
    if (b.nu < 0 || b.nv < 0) return false;
    const int64_t expected = (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1);
    return p.n_dots == expected && p.pdots.size() >= p.n_dots;
}

// Cell keys: the mean depth of the four corners of the cell at k, or the point's own
// depth where no cell starts. 1-based, element 0 unused.
void compute_cell_keys(const body& b, const body_proj& p, float* key) {
    const int32_t r = b.nv + 1;
    for (int32_t i = 0, k = 1; i <= b.nu; ++i) {
        for (int32_t j = 0; j <= b.nv; ++j, ++k) {
            if (i < b.nu && j < b.nv)
                key[k] = 0.25f * (p.pdots[k].depth + p.pdots[k + r].depth + p.pdots[k + r + 1].depth +
                                  p.pdots[k + 1].depth);
            else
                key[k] = p.pdots[k].depth;
        }
    }
}

// True when q points into the n records from `first` (a total order, so no undefined
// comparison of unrelated pointers).
bool within(const pdot* q, const pdot* first, size_t n) {
    return !std::less<const pdot*>()(q, first) && std::less<const pdot*>()(q, first + n);
}

}  // namespace

void draw_wire_frame(scene_context& s, const model& m) {
    set_wire_attributes(s, m);
    if (!compute_scale(s)) return;
    const body_proj& p = first_proj(m);
    const int32_t n = p.n_lines < p.lines.size() ? p.n_lines : p.lines.size();
    if (n <= 0 || p.pdots.empty()) return;
    // Every dot ends up to four grid lines: it is mapped to the device once for the pass.
    const size_t dots = size_t(p.pdots.size());
    std::unique_ptr<POINTL[]> device(new (std::nothrow) POINTL[dots]);
    std::unique_ptr<bool[]> mapped(new (std::nothrow) bool[dots]);
    if (!device || !mapped) return;
    const pdot* first = p.pdots.begin();
    for (size_t k = 0; k < dots; ++k) mapped[k] = image_to_device(s, first[k], device[k]);
    device_segment_batch batch(s);
    // The line records stream through once per pass: fetched well ahead, they do not
    // hold the loop up.
    constexpr int32_t lines_ahead = 256;
    for (int32_t l = 1; l <= n; ++l) {
        if (l + lines_ahead <= n) __builtin_prefetch(&p.lines[l + lines_ahead]);
        const surf_line& line = p.lines[l];
        if (line_kind(line) != line_kind_grid || !has_ends(line)) continue;
        if (is_behind_eye(*line.from) || is_behind_eye(*line.to)) continue;
        if (within(line.from, first, dots) && within(line.to, first, dots)) {
            const size_t a = size_t(line.from - first), b = size_t(line.to - first);
            if (mapped[a] && mapped[b]) batch.add(device[a], device[b]);
        } else {
            batch.flush();  // keeps the order of drawing
            draw_segment(s, *line.from, *line.to);
        }
    }
}

void draw_cell_quads(scene_context& s, const model& m, LONG outline, LONG fill) {
    GpiSetBackMix(s.hps, BM_OVERPAINT);
    if (!compute_scale(s)) return;
    GpiSetPattern(s.hps, PATSYM_SOLID);
    GpiSetColor(s.hps, outline);
    AREABUNDLE area;
    area.lColor = fill;
    GpiSetAttrs(s.hps, PRIM_AREA, ABB_COLOR, ABB_SET, &area);

    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    if (p.n_dots <= 0 || !grid_consistent(b, p)) return;
    // Keys, order and the device point of every dot (each is a corner of up to four
    // cells), 1-based, for this pass.
    const size_t n = size_t(p.n_dots);
    std::unique_ptr<float[]> key(new (std::nothrow) float[n + 1]);
    std::unique_ptr<int32_t[]> order(new (std::nothrow) int32_t[n + 1]);
    std::unique_ptr<POINTL[]> device(new (std::nothrow) POINTL[n + 1]);
    std::unique_ptr<bool[]> mapped(new (std::nothrow) bool[n + 1]);
    // Whether a cell starts at k with all four corners mapped.
    std::unique_ptr<bool[]> drawable(new (std::nothrow) bool[n + 1]);
    if (!key || !order || !device || !mapped || !drawable) return;
    compute_cell_keys(b, p, key.get());
    for (int32_t k = 1; k <= p.n_dots; ++k) mapped[k] = image_to_device(s, p.pdots[k], device[k]);
    const int32_t r = b.nv + 1;
    for (int32_t i = 0, k = 1; i <= b.nu; ++i)
        for (int32_t j = 0; j <= b.nv; ++j, ++k)
            drawable[k] = i < b.nu && j < b.nv && mapped[k] && mapped[k + r] && mapped[k + r + 1] && mapped[k + 1];

    const cell_set cells{p.n_dots, r, key.get(), drawable.get(), device.get()};
    const int32_t count = painter_order(cells, order.get());
    polygon_buffer cell;
    polygon_batch batch(s);
    for (int32_t at = 0; at < count; ++at) {
        const int32_t k = order[at];
        cell.points[0] = device[k];
        cell.points[1] = device[k + r];
        cell.points[2] = device[k + r + 1];
        cell.points[3] = device[k + 1];
        cell.count = 4;
        batch.add(cell);
    }
}

void draw_hidden_line_view(scene_context& s, const model& m) { draw_cell_quads(s, m, CLR_BLUE, CLR_BLACK); }

void draw_covered_view(scene_context& s, const model& m) {
    draw_cell_quads(s, m, CLR_BLACK, first_proj(m).colour);
}

void draw_contour_lines(scene_context& s, model& m) {
    GpiSetBackColor(s.hps, CLR_BLACK);
    GpiSetBackMix(s.hps, BM_OVERPAINT);
    GpiSetColor(s.hps, CLR_WHITE);
    if (!compute_scale(s)) return;
    line_queue& contour = first_proj(m).visual_bound_lines;
    // An empty list is left alone: taking from it would mark it unusable.
    if (contour.active == 0 || !contour.head) return;
    line_queue_visit(contour, [&](surf_line& l) {
        if (has_ends(l)) draw_segment(s, *l.from, *l.to);
    });
}

void draw_zoomed_wire_frame(scene_context& s, const model& m) {
    set_wire_attributes(s, m);
    compute_zoom_scale(s);
    if (zoom_scale_ready == 0) return;
    const body_proj& p = first_proj(m);
    const int32_t n = p.n_lines < p.lines.size() ? p.n_lines : p.lines.size();
    for (int32_t l = 1; l <= n; ++l) {
        const surf_line& line = p.lines[l];
        if (line_kind(line) != line_kind_grid || !has_ends(line)) continue;
        draw_zoomed_segment(s, *line.from, *line.to);
    }
}
