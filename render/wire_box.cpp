/*
 * Draws a model's bounding box in image coordinates, the back faces with their grids and the front
 * edges separately, so that the mesh can be drawn in between. Each drawing routine sets the
 * colours, stops if there is no device mapping, and asks analyse_box_view which faces to use. For
 * a back face, build_face_grid must succeed first: it writes the face's division points into the
 * model, and draw_face_grid_lines reads them from there.
 */
#include "render/wire_box.h"

#include "lines/plane_functions.h"
#include "platform/pm_gpi.h"
#include "render/coordinate_labels.h"
#include "render/device_mapping.h"
#include "render/line_clip.h"

namespace {

constexpr int face_grid_intervals = 10;

struct row_edges {
    int edge[4];  // the face edge (0-based) each of rows 1..4 runs along
};

// Edges hold pointers to their ends, and the code below follows them without a test, so a face
// passes here first.
bool face_has_edges(const box_face& face) {
    for (const box_edge& e : face.edges)
        if (!e.from || !e.to) return false;
    return true;
}

// Writes intervals + 1 points, both ends included, so the row must have room for one more than the
// intervals. From 20 to 70 in 10 intervals the step is 5 and row[3] is 35. Multiplying by k keeps
// rounding errors from adding up along the row.
void divide_edge(const box_edge& e, int intervals, pdot* row) {
    const float step_x = (e.to->img_x - e.from->img_x) / float(intervals);
    const float step_y = (e.to->img_y - e.from->img_y) / float(intervals);
    for (int k = 0; k <= intervals; ++k) {
        row[k].img_x = e.from->img_x + float(k) * step_x;
        row[k].img_y = e.from->img_y + float(k) * step_y;
    }
}

void set_box_attributes(const scene_context& s) {
    GpiSetColor(s.hps, CLR_DARKGRAY);
    GpiSetBackColor(s.hps, CLR_BLACK);
    GpiSetBackMix(s.hps, BM_OVERPAINT);
}

void draw_face_edges(const scene_context& s, const box_face& face) {
    for (const box_edge& e : face.edges) draw_segment(s, *e.from, *e.to);
}

// Row 1 to row 2, then row 3 to row 4, point by point.
void draw_face_grid_lines(const scene_context& s, const box_face& face) {
    for (int k = 0; k <= face_grid_intervals; ++k) draw_segment(s, face.div_pts[0][k], face.div_pts[1][k]);
    for (int k = 0; k <= face_grid_intervals; ++k) draw_segment(s, face.div_pts[2][k], face.div_pts[3][k]);
}

void draw_labels_of(const scene_context& s, int slot, const model& m, box_view& view) {
    // Set before the labels are drawn, as draw_coordinate_labels receives it through the view.
    view.label_count = face_grid_intervals;
    if (m.num_labels == 1) draw_coordinate_labels(s, slot, m, view);
}

}  // namespace

bool build_face_grid(const scene_context& s, model& m, int f, polygon_buffer& polygon, int na, int nb) {
    // A row of na intervals takes na + 1 points, so na must stay below face_grid_points; the same
    // holds for nb.
    if (f < 0 || f > 5 || na < 1 || nb < 1 || na >= face_grid_points || nb >= face_grid_points) return false;
    box_face& face = m.box_faces[f];
    if (!face_has_edges(face)) return false;
    const box_edge* e = face.edges;
    // Even and odd faces run their edges 0 and 2 in opposite senses, so the ends are picked by
    // parity to go once round the face.
    const bool even = f % 2 == 0;
    const pdot* corners[4] = {even ? e[0].to : e[0].from, even ? e[0].from : e[0].to, e[1].to,
                              even ? e[2].to : e[2].from};
    // On failure some points are already overwritten while count is still the old one, so a caller
    // must not use the polygon after false.
    for (int k = 0; k < 4; ++k)
        if (!image_to_device(s, *corners[k], polygon.points[k])) return false;
    polygon.count = 4;

    // Rows 1 and 2 lie on edges 1 and 3, swapped for odd faces, and rows 3 and 4 on edges 0 and 2.
    // Each pair is thus two opposite edges, and joining equal indices draws lines across the face.
    const row_edges rows = even ? row_edges{{1, 3, 0, 2}} : row_edges{{3, 1, 0, 2}};
    for (int r = 0; r < face_grid_rows; ++r) divide_edge(e[rows.edge[r]], r < 2 ? nb : na, face.div_pts[r]);
    return true;
}

void draw_wire_box_back(const scene_context& s, model& m) {
    set_box_attributes(s);
    if (!has_device_mapping(s)) return;
    box_view view;
    analyse_box_view(eye, m, view);
    polygon_buffer polygon;
    for (int slot = 0; slot < 3; ++slot) {
        const int f = view.back_faces[slot];
        // A face that cannot be built is left out and the others are still drawn.
        if (!build_face_grid(s, m, f, polygon, face_grid_intervals, face_grid_intervals)) continue;
        draw_face_edges(s, m.box_faces[f]);
        draw_face_grid_lines(s, m.box_faces[f]);
        draw_labels_of(s, slot, m, view);
    }
}

void draw_solid_box_back(const scene_context& s, model& m) {
    set_box_attributes(s);
    if (!has_device_mapping(s)) return;
    box_view view;
    analyse_box_view(eye, m, view);
    GpiSetPattern(s.hps, PATSYM_SOLID);
    AREABUNDLE area;
    area.lColor = CLR_CYAN;
    GpiSetAttrs(s.hps, PRIM_AREA, ABB_COLOR, ABB_SET, &area);

    // Every face is filled before any grid line, so no fill covers another face's grid.
    bool built[3] = {};
    polygon_buffer polygon;
    for (int slot = 0; slot < 3; ++slot) {
        built[slot] = build_face_grid(s, m, view.back_faces[slot], polygon, face_grid_intervals, face_grid_intervals);
        // The one polygon buffer is used again for the next face, so it has to be filled at once.
        if (built[slot]) fill_polygon(s, polygon);
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (!built[slot]) continue;
        // The division points are stored per face in the model, so those made in the first loop
        // are still there.
        draw_face_grid_lines(s, m.box_faces[view.back_faces[slot]]);
        draw_labels_of(s, slot, m, view);
    }
}

void draw_box_front(const scene_context& s, model& m) {
    set_box_attributes(s);
    if (!has_device_mapping(s)) return;
    box_view view;
    const pdot* near_corner = analyse_box_view(eye, m, view);
    for (int16_t f : view.near_faces) {
        const box_face& face = m.box_faces[f];
        if (!face_has_edges(face)) continue;
        for (const box_edge& e : face.edges)
            if (line_has_end(e, near_corner) == 1) draw_segment(s, *e.from, *e.to);
    }
}
