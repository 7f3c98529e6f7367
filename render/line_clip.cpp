#include "render/line_clip.h"

#include <algorithm>
#include <cmath>

#include "lines/plane_functions.h"
#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/pixel_convert.h"

namespace {

bool within_16_bits(POINTL p) { return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767; }

pdot plane_point(POINTL p) {
    pdot d;
    d.img_x = static_cast<float>(p.x);
    d.img_y = static_cast<float>(p.y);
    return d;
}

// The same test as segment_intersect, in double precision, for points so far out that
// single precision would misplace the crossing by whole pixels.
int wide_segment_intersect(POINTL p, POINTL q, POINTL r, POINTL s, double& x, double& y) {
    const double a1 = -(double(p.x) - q.x), b1 = double(p.y) - q.y;
    const double c1 = (double(p.x) - q.x) * q.y - (double(p.y) - q.y) * q.x;
    const double a2 = -(double(r.x) - s.x), b2 = double(r.y) - s.y;
    const double c2 = (double(r.x) - s.x) * s.y - (double(r.y) - s.y) * s.x;
    const double det = b1 * a2 - b2 * a1;
    if (det == 0) return 0;
    x = (a1 * c2 - c1 * a2) / det;
    y = (b2 * c1 - b1 * c2) / det;
    auto dist = [](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); };
    const double l1 = dist(p.x, p.y, q.x, q.y), l2 = dist(r.x, r.y, s.x, s.y);
    return dist(p.x, p.y, x, y) < l1 && dist(x, y, q.x, q.y) < l1 && dist(r.x, r.y, x, y) < l2 &&
           dist(x, y, s.x, s.y) < l2;
}

struct clip_corners {
    POINTL c[4];  // (left, bottom), (right, bottom), (right, top), (left, top)
};

clip_corners corners_of(const scene_context& s) {
    const LONG l = s.clip_box[clip_left], r = s.clip_box[clip_right];
    const LONG b = s.clip_box[clip_bottom], t = s.clip_box[clip_top];
    return {{{l, b}, {r, b}, {r, t}, {l, t}}};
}

// A segment through a box corner meets both edges there at their ends, which the
// crossing test leaves out. A slanted segment through a corner does pass the box there;
// one along a border line does not count, as it runs on no edge's inside.
bool passes_through_corner(POINTL p1, POINTL p2, POINTL c) {
    if (p1.x == p2.x || p1.y == p2.y) return false;
    // Differences of 32-bit coordinates need 33 bits; their products need 128.
    using wide = __int128;
    const wide cross = wide(int64_t(p2.x) - p1.x) * (int64_t(c.y) - p1.y) - wide(int64_t(p2.y) - p1.y) * (int64_t(c.x) - p1.x);
    return cross == 0 && std::min(p1.x, p2.x) < c.x && c.x < std::max(p1.x, p2.x);
}

// First crossing of inside-outside segment with the edges bottom, right, top, left,
// else the corner it leaves by.
bool first_edge_crossing(const scene_context& s, POINTL inside, POINTL outside, POINTL& at) {
    const clip_corners box = corners_of(s);
    for (int j = 0; j < 4; ++j) {
        POINTL q;
        if (segment_crossing(box.c[j], box.c[(j + 1) % 4], inside, outside, q) == 1) {
            at = snap_into_clip_box(s, q);
            return true;
        }
    }
    for (const POINTL& c : box.c)
        if (passes_through_corner(inside, outside, c)) {
            at = c;
            return true;
        }
    return false;
}

double squared_distance(POINTL a, POINTL b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Both ends outside: the visible part runs between two edge crossings. Through a corner,
// or within rounding of one, there may be one, three or more: one alone (or several at
// the same pixel) means the segment only touches the box; of more than two the
// farthest pair spans it.
int16_t clip_outside_segment(const scene_context& s, POINTL& p1, POINTL& p2, int16_t& visible) {
    const clip_corners box = corners_of(s);
    POINTL found[8];
    int count = 0;
    for (int j = 0; j < 4; ++j) {
        POINTL q;
        if (segment_crossing(box.c[j], box.c[(j + 1) % 4], p1, p2, q) == 1) found[count++] = snap_into_clip_box(s, q);
    }
    for (const POINTL& c : box.c)
        if (passes_through_corner(p1, p2, c)) found[count++] = c;
    int first = 0, second = 1;
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            if (squared_distance(found[a], found[b]) > squared_distance(found[first], found[second])) {
                first = a;
                second = b;
            }
    if (count < 2 || found[first] == found[second]) {
        visible = 0;
        return 0;
    }
    p1 = found[first];
    p2 = found[second];
    visible = 1;
    return 1;
}

}  // namespace

bool clip_segment_for_drawing(const scene_context& s, POINTL& p1, POINTL& p2) {
    if (s.box_mode != 1) return true;
    int16_t visible = 0;
    rect_clip_line(s, p1, p2, visible);
    return visible == 1;
}

void draw_device_segment(const scene_context& s, POINTL p1, POINTL p2) {
    if (!clip_segment_for_drawing(s, p1, p2)) return;
    GpiSetCurrentPosition(s.hps, &p1);
    GpiLine(s.hps, &p2);
}

void device_segment_batch::flush() {
    if (count_ > 0) GpiPolyLineDisjoint(s_.hps, count_, ends_);
    count_ = 0;
}

POINTL snap_into_clip_box(const scene_context& s, POINTL p) {
    p.x = std::clamp<LONG>(p.x, s.clip_box[clip_left], std::max(s.clip_box[clip_left], s.clip_box[clip_right]));
    p.y = std::clamp<LONG>(p.y, s.clip_box[clip_bottom], std::max(s.clip_box[clip_bottom], s.clip_box[clip_top]));
    return p;
}

int16_t segment_crossing(POINTL a1, POINTL a2, POINTL b1, POINTL b2, POINTL& q) {
    // Segments whose bounds are apart cannot cross; most pairs a clipper tries are such.
    if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x) ||
        std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y))
        return 0;
    double x = 0, y = 0;
    if (within_16_bits(a1) && within_16_bits(a2) && within_16_bits(b1) && within_16_bits(b2)) {
        pdot out;
        if (segment_intersect(plane_point(a1), plane_point(a2), plane_point(b1), plane_point(b2), out) != 1)
            return 0;
        x = out.img_x;
        y = out.img_y;
    } else if (wide_segment_intersect(a1, a2, b1, b2, x, y) != 1) {
        return 0;
    }
    return to_pixel_point(x, y, q) ? 1 : 0;
}

bool clip_box_is_empty(const scene_context& s) {
    return s.clip_box[clip_left] > s.clip_box[clip_right] || s.clip_box[clip_bottom] > s.clip_box[clip_top];
}

int16_t rect_clip_line(const scene_context& s, POINTL& p1, POINTL& p2, int16_t& visible) {
    if (clip_box_is_empty(s)) {
        visible = 0;
        return 0;
    }
    const bool in1 = point_in_clip_box(s, p1) == 1;
    const bool in2 = point_in_clip_box(s, p2) == 1;
    if (in1 && in2) {
        visible = 1;
        return 0;
    }
    if (in1 || in2) {
        POINTL& inner = in1 ? p1 : p2;
        POINTL& outer = in1 ? p2 : p1;
        visible = 1;
        if (!first_edge_crossing(s, inner, outer, outer)) outer = inner;
        return 1;
    }
    return clip_outside_segment(s, p1, p2, visible);
}

void draw_segment(const scene_context& s, const pdot& a, const pdot& b) {
    POINTL p1, p2;
    if (!image_to_device(s, a, p1) || !image_to_device(s, b, p2)) return;
    draw_device_segment(s, p1, p2);
}

void draw_zoomed_segment(const scene_context& s, const pdot& a, const pdot& b) {
    POINTL p1, p2;
    if (!image_to_zoom_device(s, a, p1) || !image_to_zoom_device(s, b, p2)) return;
    draw_device_segment(s, p1, p2);
}
