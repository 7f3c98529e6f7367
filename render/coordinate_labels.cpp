#include "render/coordinate_labels.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/pixel_convert.h"

namespace {

constexpr int label_text_size = 40;
constexpr double label_gap = 7;  // pixels between the labelled edge and the text
constexpr double shear_unit = 500;

// Rows of div_pts (0-based) holding the inner point P and the edge point Q of each place.
struct place_rows {
    const char* name;
    int inner_row;
    int edge_row;
};
constexpr place_rows places[4] = {{"x_top", 2, 3}, {"x_bottom", 3, 2}, {"y_right", 0, 1}, {"y_left", 1, 0}};

const place_rows* find_place(const char* name) {
    for (const place_rows& p : places)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

FIXED five_sixths(FIXED v) { return FIXED(int64_t(v) * 5 / 6); }

// The text lies beyond the edge and reads away from the face.
bool forward_position(POINTL q, double dx, double dy, double length, POINTL& at) {
    return to_pixel_point(q.x + label_gap * dx / length, q.y + label_gap * dy / length, at);
}

// The text is turned round so that it is never upside down: it still lies beyond the
// edge, its far end now next to it.
bool reversed_position(const scene_context& sc, POINTL q, double dx, double dy, double length, const char* text,
                       POINTL& at) {
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(sc.hps, LONG(std::strlen(text)), text, TXTBOX_COUNT, box);
    const double sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    const double ex = std::fabs(double(box[TXTBOX_BOTTOMLEFT].x) - box[TXTBOX_BOTTOMRIGHT].x);
    const double ey = std::fabs(double(box[TXTBOX_BOTTOMLEFT].y) - box[TXTBOX_BOTTOMRIGHT].y);
    return to_pixel_point(q.x + sx * (label_gap * std::fabs(dx) / length + ex),
                          q.y + sy * (label_gap * std::fabs(dy) / length + ey), at);
}

// With box clipping on, a label is written only where all of it lies in the clip box:
// text cannot be cut at the box like lines and cells.
bool fits_clip_box(const scene_context& sc, POINTL at, const char* text) {
    if (sc.box_mode != 1) return true;
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(sc.hps, LONG(std::strlen(text)), text, TXTBOX_COUNT, box);
    for (const POINTL& corner : box) {
        POINTL p;
        if (!to_pixel_point(double(at.x) + corner.x, double(at.y) + corner.y, p) || point_in_clip_box(sc, p) != 1)
            return false;
    }
    return true;
}

}  // namespace

bool label_shear(const pdot& a, const pdot& b, const pdot& c, const pdot& d, POINTL& shear) {
    const float ux = a.img_x - b.img_x, uy = a.img_y - b.img_y;
    float wx = c.img_x - d.img_x, wy = c.img_y - d.img_y;
    if (ux * wy - uy * wx < 0) {
        wx = -wx;
        wy = -wy;
    }
    const double lu = std::sqrt(double(ux) * ux + double(uy) * uy);
    const double lw = std::sqrt(double(wx) * wx + double(wy) * wy);
    if (!(lu > 0) || !(lw > 0)) return false;
    const double cosine = (double(ux) * wx + double(uy) * wy) / (lw * lu);
    const double sine_squared = 1 - cosine * cosine;
    if (!(sine_squared > 0)) return false;
    LONG x = 0;
    if (!to_pixel(shear_unit * cosine / std::sqrt(sine_squared), x)) return false;
    shear = POINTL{x, LONG(shear_unit)};
    return true;
}

void draw_coordinate_labels(const scene_context& sc, int s, const model& m, const box_view& view) {
    const int n = view.label_count;
    if (s < 0 || s > 2 || n < 1 || n >= face_grid_points) return;
    const place_rows* place = find_place(view.label_place[s]);
    if (!place) {
        std::printf("in draw_coordinate_labels... no such a possibility\n");
        return;
    }
    const box_face& face = m.box_faces[view.back_faces[s]];
    const pdot* inner = face.div_pts[place->inner_row];
    const pdot* edge = face.div_pts[place->edge_row];
    const float step = (view.label_to[s] - view.label_from[s]) / float(n);

    GpiSetColor(sc.hps, CLR_PALEGRAY);
    SIZEF kept;
    GpiQueryCharBox(sc.hps, &kept);
    const SIZEF small{five_sixths(kept.cx), five_sixths(kept.cy)};
    GpiSetCharBox(sc.hps, &small);

    bool reversed = false;
    for (int k = 0; k <= n; k += 2) {
        POINTL p, q, shear;
        if (!image_to_device(sc, inner[k], p) || !image_to_device(sc, edge[k], q)) continue;
        const pdot& next = edge[k == n ? k - 1 : k + 1];
        const bool sheared = label_shear(edge[k], inner[k], edge[k], next, shear);
        const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // The first grid line decides the reading direction for the whole face.
        if (k == 0) reversed = dx < 0;
        if (!sheared || !(length > 0)) continue;

        char text[label_text_size];
        std::snprintf(text, sizeof text, " %7.2f", double(view.label_from[s] + float(k) * step));
        LONG ax = 0, ay = 0;
        if (!to_pixel(reversed ? -dx : dx, ax) || !to_pixel(reversed ? -dy : dy, ay)) continue;
        const GRADIENTL angle{ax, ay};
        GpiSetCharAngle(sc.hps, &angle);
        GpiSetCharShear(sc.hps, &shear);
        POINTL at;
        const bool placed = reversed ? reversed_position(sc, q, dx, dy, length, text, at)
                                     : forward_position(q, dx, dy, length, at);
        if (placed && fits_clip_box(sc, at, text)) GpiCharStringAt(sc.hps, &at, LONG(std::strlen(text)), text);
    }

    GpiSetCharBox(sc.hps, &kept);
    GpiSetColor(sc.hps, CLR_DARKGRAY);
    const GRADIENTL default_angle{0, 0};
    GpiSetCharAngle(sc.hps, &default_angle);
    const POINTL upright{0, 1};
    GpiSetCharShear(sc.hps, &upright);
}
