/*
 * Default drawing for surfaces that supply only the basic operations. Mesh rows become triangle
 * lists, each triangle becomes one flat polygon and depth lines become plain lines, so a surface
 * can override the step it does better and the steps before it follow. Colours given as RGB are
 * reduced to the nearest colour index on the way. The current position is put back after triangles
 * and depth lines; the colours set for them are not.
 */
#include "platform/drawing_surface.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/colour_rgb.h"
#include "platform/pm_constants.h"

namespace {

// The colour index whose colour lies nearest to `rgb` (squared distance in RGB).
LONG nearest_colour_index(uint32_t rgb) {
    constexpr LONG indexes[] = {CLR_BLACK,    CLR_WHITE,    CLR_BLUE,     CLR_RED,       CLR_PINK,
                                CLR_GREEN,    CLR_CYAN,     CLR_YELLOW,   CLR_DARKGRAY,  CLR_DARKBLUE,
                                CLR_DARKRED,  CLR_DARKPINK, CLR_DARKGREEN, CLR_DARKCYAN, CLR_BROWN,
                                CLR_PALEGRAY};
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    LONG best = CLR_BLACK;
    long best_distance = -1;
    for (LONG index : indexes) {
        const uint32_t c = colour_index_rgb(index);
        long d = 0;
        for (int shift : {0, 8, 16}) {
            const long e = channel(c, shift) - channel(rgb, shift);
            d += e * e;
        }
        // Only a strictly smaller distance replaces the best, so the first listed wins a tie:
        // 0x404040 is 12288 from both black and dark gray and gives black.
        if (best_distance < 0 || d < best_distance) {
            best = index;
            best_distance = d;
        }
    }
    return best;
}

uint32_t channel_byte(float v) {
    // Written as a negated test so that NaN gives 0 too; lround has no defined result for it.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return uint32_t(std::lround(v));
}

bool to_point(float x, float y, POINTL& out) {
    // The limit keeps the floor within a 32-bit LONG, and the negated tests turn away NaN as well.
    if (!(std::fabs(x) < 2.0e9f) || !(std::fabs(y) < 2.0e9f)) return false;
    out = POINTL{LONG(std::floor(x)), LONG(std::floor(y))};
    return true;
}

}  // namespace

void drawing_surface::mesh_cell_series(const mesh_cell_order& cells, ULONG options, ULONG model) {
    if (!cells.points || !cells.order) return;
    constexpr size_t batch = 256;
    POLYGON list[batch];
    POINTL corners[batch * 4];
    for (size_t first = 0; first < cells.count; first += batch) {
        const size_t n = std::min(batch, cells.count - first);
        for (size_t at = 0; at < n; ++at) {
            POINTL* to = corners + 4 * at;
            mesh_cell_corners(cells, cells.order[first + at], to);
            // The list points into corners, so both are refilled only after polygon_series
            // returns; 600 cells go as 256, 256 and 88.
            list[at] = POLYGON{4, to};
        }
        polygon_series(ULONG(n), list, options, model);
    }
}

void drawing_surface::shaded_triangles(size_t count, const shaded_vertex* corners) {
    if (!corners) return;
    for (size_t t = 0; t < count; ++t) {
        const shaded_vertex* v = corners + 3 * t;
        POINTL p[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok = ok && to_point(v[k].x, v[k].y, p[k]);
        if (!ok) continue;
        const uint32_t rgb = 0xFF000000u | channel_byte((v[0].r + v[1].r + v[2].r) / 3.0f) << 16 |
                             channel_byte((v[0].g + v[1].g + v[2].g) / 3.0f) << 8 |
                             channel_byte((v[0].b + v[1].b + v[2].b) / 3.0f);
        flat_triangle(p, rgb);
    }
}

void drawing_surface::shaded_mesh_triangles(const shaded_mesh& mesh) {
    if (!mesh.corners || !mesh.cells || mesh.rows < 2 || mesh.columns < 2) return;
    // One row's buffer, reused for each row: two triangles of 3 corners per cell. Cells not drawn
    // take no room, hence the count from the returned end.
    std::vector<shaded_vertex> listed(6 * (size_t(mesh.columns) - 1));
    for (int32_t i = 0; i + 1 < mesh.rows; ++i) {
        const shaded_vertex* end = list_mesh_row(mesh, i, listed.data());
        shaded_triangles(size_t(end - listed.data()) / 3, listed.data());
    }
}

void drawing_surface::flat_triangle(const POINTL corners[3], uint32_t rgb) {
    const POINTL at = current_position();
    set_area_color(nearest_colour_index(rgb));
    // The polygon starts at the current position, so corner 0 goes there and only the other two
    // are listed.
    POLYGON polygon{2, const_cast<POINTL*>(corners + 1)};
    set_current_position(corners[0]);
    polygons(1, &polygon, 0, POLYGON_EXCL);
    set_current_position(at);
}

void drawing_surface::depth_lines(size_t count, const depth_point* ends, uint32_t rgb) {
    if (!ends) return;
    const POINTL at = current_position();
    set_color(nearest_colour_index(rgb));
    for (size_t k = 0; k + 1 < 2 * count; k += 2) {
        POINTL a, b;
        // One end out of range drops its pair; the others are still drawn.
        if (!to_point(ends[k].x, ends[k].y, a) || !to_point(ends[k + 1].x, ends[k + 1].y, b)) continue;
        set_current_position(a);
        line(b);
    }
    set_current_position(at);
}
