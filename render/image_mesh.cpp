/*
 * The mesh and its hit test read the same grid boundaries of the model's first projection, with
 * cell counts limited by grid_count so that neither runs past the arrays. Mesh lines go through
 * draw_segment, which maps image points and clips them in box mode; the focus marker is already in
 * device pixels and goes straight to the surface. Both drawers leave the line type at its default
 * but keep the colour they set.
 */
#include "render/image_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/line_clip.h"
#include "render/pixel_convert.h"

namespace {

constexpr int max_grid_cells = 29;  // grid_x and grid_y hold 30 boundaries
constexpr int marker_radius = 12;
constexpr int marker_chords = 10;
constexpr double two_pi = 2 * 3.141592654;

// A grid of n cells reads boundaries 0 to n, so 29 is the highest count that stays inside 30
// entries; a negative count becomes 0.
int grid_count(int32_t n) { return std::clamp<int32_t>(n, 0, max_grid_cells); }

pdot image_point(float x, float y) {
    pdot p;
    p.img_x = x;
    p.img_y = y;
    return p;
}

void marker_line(const scene_context& s, double x1, double y1, double x2, double y2) {
    POINTL a, b;
    if (!to_pixel_point(x1, y1, a) || !to_pixel_point(x2, y2, b)) return;
    GpiSetCurrentPosition(s.hps, &a);
    GpiLine(s.hps, &b);
}

}  // namespace

void draw_image_mesh(const scene_context& s, const model& m) {
    // Leaving here, before any attribute is set, keeps the surface's colour and line type as they
    // were.
    if (!has_device_mapping(s)) return;
    GpiSetColor(s.hps, CLR_PALEGRAY);
    GpiSetLineType(s.hps, LINETYPE_ALTERNATE);
    const body_proj& p = first_proj(m);
    const int nx = grid_count(p.grid_nx), ny = grid_count(p.grid_ny);
    for (int r = 0; r <= ny; ++r)
        draw_segment(s, image_point(p.grid_x[0], p.grid_y[r]), image_point(p.grid_x[nx], p.grid_y[r]));
    for (int c = 0; c <= nx; ++c)
        draw_segment(s, image_point(p.grid_x[c], p.grid_y[0]), image_point(p.grid_x[c], p.grid_y[ny]));
    GpiSetLineType(s.hps, LINETYPE_DEFAULT);
}

// Columns and rows are searched separately, as a cell is one of each. Boundaries must ascend: with
// 0, 1, 2, the value 1.5 falls in the second column and 1 in none. A count of 0 or a NaN
// coordinate gives 0.
void point_in_image_mesh(const model& m, const pdot& p, int16_t& inside) {
    const body_proj& proj = first_proj(m);
    const int nx = grid_count(proj.grid_nx), ny = grid_count(proj.grid_ny);
    bool in_column = false, in_row = false;
    for (int c = 0; c < nx && !in_column; ++c) in_column = proj.grid_x[c] < p.img_x && p.img_x < proj.grid_x[c + 1];
    for (int r = 0; r < ny && !in_row; ++r) in_row = proj.grid_y[r] < p.img_y && p.img_y < proj.grid_y[r + 1];
    inside = in_column && in_row ? 1 : 0;
}

// Both modes trace the same pixels, so covering works only with the x and y used for showing.
void draw_focus_marker(const scene_context& s, LONG x, LONG y, int16_t mode) {
    if (mode == focus_marker_show) GpiSetColor(s.hps, CLR_DARKGRAY);
    if (mode == focus_marker_cover) GpiSetColor(s.hps, CLR_BLACK);
    GpiSetLineType(s.hps, LINETYPE_ALTERNATE);
    const double cx = x, cy = y;
    marker_line(s, cx - marker_radius, cy, cx + marker_radius, cy);
    marker_line(s, cx, cy - marker_radius, cx, cy + marker_radius);
    // Eleven chords: the last one retraces the first.
    for (int j = 0; j <= marker_chords; ++j) {
        // Each chord spans 36 degrees; the first runs from (12, 0) to about (9.7, 7.1) relative to
        // the centre.
        const double a1 = j * two_pi / marker_chords, a2 = (j + 1) * two_pi / marker_chords;
        marker_line(s, cx + marker_radius * std::cos(a1), cy + marker_radius * std::sin(a1),
                    cx + marker_radius * std::cos(a2), cy + marker_radius * std::sin(a2));
    }
    GpiSetLineType(s.hps, LINETYPE_DEFAULT);
}
