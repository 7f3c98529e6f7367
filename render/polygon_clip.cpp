// Clipping a polygon to the clip box, in stages:
//   quick answers      - bounds miss the box, all points inside, box covered
//   crossing records   - every crossing of a polygon edge with a box edge, and every
//                        vertex on the line through a box edge
//   output walk        - from each record: its point, the vertices inside that follow
//                        it, the box corners inside that follow its box edge; then
//                        any vertex inside or corner covered that the walk missed
//   convex order       - the convex hull of the collected points, counter-clockwise
#include "render/polygon_clip.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/bounds.h"
#include "platform/pm_gpi.h"
#include "render/device_mapping.h"
#include "render/line_clip.h"

namespace {

constexpr int max_records = polygon_capacity * 8;  // per vertex: 4 crossings + 4 on-line

struct crossing_record {
    POINTL at;
    int edge;      // polygon edge i, from V[i] to V[i+1]
    int box_edge;  // clip edge j, from c[j] to c[j+1]
    bool on_line;  // the record of a vertex on the line through the clip edge
};

struct clip_work {
    const scene_context* scene = nullptr;
    POINTL box[4];               // (left, bottom), (right, bottom), (right, top), (left, top)
    bool corner_inside[4] = {};  // box corner j lies in the polygon as handed in
    const POINTL* given = nullptr;  // the polygon as handed in
    ULONG n = 0;
    POINTL v[polygon_capacity];  // the polygon in counter-clockwise order
    crossing_record records[max_records];
    int record_count = 0;
    POINTL out[polygon_capacity];
    int out_count = 0;
    int order[polygon_capacity];
};

bool inside_box(const clip_work& w, POINTL p) { return point_in_clip_box(*w.scene, p) == 1; }

// Repeated points add nothing to a convex outline and would only use up storage.
void append_point(clip_work& w, POINTL p) {
    for (int k = 0; k < w.out_count; ++k)
        if (w.out[k] == p) return;
    if (w.out_count < polygon_capacity) w.out[w.out_count++] = p;
}

void collect_records(clip_work& w) {
    for (ULONG i = 0; i < w.n; ++i) {
        const POINTL from = w.v[i], to = w.v[(i + 1) % w.n];
        for (int j = 0; j < 4; ++j) {
            const POINTL c1 = w.box[j], c2 = w.box[(j + 1) % 4];
            POINTL q;
            if (segment_crossing(c1, c2, from, to, q) == 1)
                w.records[w.record_count++] = {snap_into_clip_box(*w.scene, q), int(i), j, false};
            if (on_edge_line(c1, c2, from) == 1) w.records[w.record_count++] = {from, int(i), j, true};
        }
    }
}

// A vertex on a box edge line belongs to the outline only where its edge heads into the box.
bool edge_enters_box(const clip_work& w, const crossing_record& r) {
    const POINTL from = w.v[r.edge], to = w.v[(r.edge + 1) % w.n];
    // One pixel along the edge's direction; at the end of the 32-bit range the probe
    // stays on the range's end, outside every box.
    auto step = [](LONG from_c, LONG to_c) {
        const int64_t moved = int64_t(from_c) + (to_c > from_c ? 1 : -1);
        return LONG(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
    };
    return inside_box(w, POINTL{step(from.x, to.x), step(from.y, to.y)});
}

void walk_records(clip_work& w) {
    for (int r = 0; r < w.record_count; ++r) {
        const crossing_record& rec = w.records[r];
        // A vertex on the line through a box edge but beyond the box is no outline point.
        if (!rec.on_line || (edge_enters_box(w, rec) && inside_box(w, rec.at))) append_point(w, rec.at);
        for (ULONG s = 1; s < w.n; ++s) {
            const POINTL p = w.v[(rec.edge + s) % w.n];
            if (!inside_box(w, p)) break;
            append_point(w, p);
        }
        for (int s = 1; s < 4; ++s) {
            const POINTL c = w.box[(rec.box_edge + s) % 4];
            if (!w.corner_inside[(rec.box_edge + s) % 4]) break;
            append_point(w, c);
        }
    }
}

// Every vertex inside the box and every box corner inside the polygon is a point of the
// outline. The walk finds them all but where the polygon enters exactly through a box
// corner (a crossing at an edge's end counts for neither edge); this adds what it missed.
void complete_outline(clip_work& w) {
    for (ULONG k = 0; k < w.n; ++k)
        if (inside_box(w, w.v[k])) append_point(w, w.v[k]);
    for (int j = 0; j < 4; ++j)
        if (w.corner_inside[j]) append_point(w, w.box[j]);
}

// Exact turn at b from a to c; > 0 counter-clockwise. The points lie in the clip box,
// whose sides are 16-bit, so the products fit 64 bits.
int64_t turn(POINTL a, POINTL b, POINTL c) {
    return (int64_t{b.x} - a.x) * (int64_t{c.y} - b.y) - (int64_t{b.y} - a.y) * (int64_t{c.x} - b.x);
}

// The convex hull of the collected points, counter-clockwise, as indexes into out[],
// starting from out[0] when it is a corner of the hull. Rounded crossings can land inside
// the outline or on one line with their neighbours; the hull leaves them out, so the
// result is always convex and never crosses itself.
void put_in_convex_order(clip_work& w) {
    const int m = w.out_count;
    int sorted[polygon_capacity];
    for (int k = 0; k < m; ++k) sorted[k] = k;
    std::sort(sorted, sorted + m, [&](int a, int b) {
        return w.out[a].x != w.out[b].x ? w.out[a].x < w.out[b].x : w.out[a].y < w.out[b].y;
    });
    if (m < 3) {
        std::copy(sorted, sorted + m, w.order);
        w.out_count = m;
        return;
    }
    // Lower chain left to right, then upper chain right to left.
    int hull[2 * polygon_capacity];
    int h = 0;
    auto push = [&](int index, int floor) {
        while (h >= floor + 2 && turn(w.out[hull[h - 2]], w.out[hull[h - 1]], w.out[index]) <= 0) --h;
        hull[h++] = index;
    };
    for (int k = 0; k < m; ++k) push(sorted[k], 0);
    const int lower = h - 1;
    for (int k = m - 2; k >= 0; --k) push(sorted[k], lower);
    --h;  // the last point is the first again
    const int* first = std::find(hull, hull + h, 0);
    const int start = first == hull + h ? 0 : int(first - hull);
    for (int k = 0; k < h; ++k) w.order[k] = hull[(start + k) % h];
    w.out_count = h;
}

void cover_box(const clip_work& w, polygon_buffer& polygon, double orientation) {
    // A polygon that covers the box is the box itself, in the polygon's orientation.
    for (int k = 0; k < 4; ++k) polygon.points[k] = orientation > 0 ? w.box[k] : w.box[3 - k];
    polygon.count = 4;
}

int corners_in_polygon(clip_work& w) {
    int count = 0;
    for (int j = 0; j < 4; ++j) {
        w.corner_inside[j] = point_in_convex_polygon(w.given, w.n, w.box[j]) == 1;
        count += w.corner_inside[j];
    }
    return count;
}

}  // namespace

double edge_cross(POINTL a, POINTL b, POINTL c, POINTL d) {
    return (double(a.x) - b.x) * (double(c.y) - d.y) - (double(a.y) - b.y) * (double(c.x) - d.x);
}

double polygon_orientation(const POINTL* p, ULONG n) {
    if (n < 3) return 0;
    const double o = edge_cross(p[1], p[0], p[2], p[1]);
    if (o != 0) return o;
    return edge_cross(p[2], p[1], p[3 % n], p[2]);
}

point_bounds polygon_bounds(const POINTL* p, ULONG n) {
    bounds2<LONG> b = bounds2<LONG>::of(p[0].x, p[0].y);
    for (ULONG k = 1; k < n; ++k) b.add(p[k].x, p[k].y);
    return {b.x_min, b.x_max, b.y_min, b.y_max};
}

int16_t point_in_convex_polygon(const POINTL* poly, ULONG n, POINTL p) {
    const double o = polygon_orientation(poly, n);
    if (o == 0) return 0;
    for (ULONG k = 0; k < n; ++k) {
        const POINTL a = poly[k], b = poly[(k + 1) % n];
        const double side = edge_cross(b, a, p, b);
        if (o > 0 ? side < 0 : side > 0) return 0;
    }
    return 1;
}

int16_t on_edge_line(POINTL c1, POINTL c2, POINTL p) {
    const int64_t lhs = (int64_t(c2.y) - c1.y) * (int64_t(p.x) - c1.x);
    const int64_t rhs = (int64_t(c2.x) - c1.x) * (int64_t(p.y) - c1.y);
    return lhs == rhs ? 1 : 0;
}

int16_t clip_polygon(const scene_context& s, polygon_buffer& polygon, int16_t& visible) {
    const ULONG n = std::min<ULONG>(polygon.count, polygon_capacity);
    if (n == 0 || clip_box_is_empty(s)) {
        visible = 0;
        return 0;
    }
    const point_bounds b = polygon_bounds(polygon.points, n);
    if (s.clip_box[clip_right] < b.x_min || b.x_max < s.clip_box[clip_left] || s.clip_box[clip_top] < b.y_min ||
        b.y_max < s.clip_box[clip_bottom]) {
        visible = 0;
        return 0;
    }

    clip_work w;
    w.scene = &s;
    const LONG l = s.clip_box[clip_left], r = s.clip_box[clip_right];
    const LONG bottom = s.clip_box[clip_bottom], top = s.clip_box[clip_top];
    w.box[0] = {l, bottom};
    w.box[1] = {r, bottom};
    w.box[2] = {r, top};
    w.box[3] = {l, top};
    w.given = polygon.points;
    w.n = n;

    bool all_inside = true;
    for (ULONG k = 0; k < n && all_inside; ++k) all_inside = inside_box(w, polygon.points[k]);
    visible = 1;
    if (all_inside) return 0;

    const double orientation = polygon_orientation(polygon.points, n);
    if (corners_in_polygon(w) == 4) {
        cover_box(w, polygon, orientation);
        return 1;
    }
    for (ULONG k = 0; k < n; ++k) w.v[k] = orientation > 0 ? polygon.points[k] : polygon.points[n - 1 - k];

    collect_records(w);
    walk_records(w);
    complete_outline(w);
    put_in_convex_order(w);

    for (int k = 0; k < w.out_count; ++k)
        polygon.points[k] = w.out[w.order[orientation > 0 ? k : w.out_count - 1 - k]];
    polygon.count = ULONG(w.out_count);
    return 1;
}

namespace {

// Clips the polygon to the box when box_mode is 1; false when nothing is left to draw.
bool clip_for_drawing(const scene_context& s, polygon_buffer& polygon) {
    if (s.box_mode == 1) {
        int16_t visible = 0;
        clip_polygon(s, polygon, visible);
        if (visible != 1) return false;
    }
    return polygon.count > 0;
}

}  // namespace

void fill_polygon(const scene_context& s, polygon_buffer& polygon) {
    if (!clip_for_drawing(s, polygon)) return;
    const POLYGON one{polygon.count, polygon.points};
    GpiSetCurrentPosition(s.hps, &polygon.points[0]);
    GpiPolygons(s.hps, 1, &one, POLYGON_BOUNDARY, POLYGON_EXCL);
}

void polygon_batch::add(polygon_buffer& polygon) {
    if (!clip_for_drawing(s_, polygon)) return;
    const int n = int(std::min<ULONG>(polygon.count, polygon_capacity));
    POINTL* at = points_ + used_;
    if (n == 4)  // a mesh cell: a fixed copy, not a call to copy a few points
        std::copy(polygon.points, polygon.points + 4, at);
    else
        std::copy(polygon.points, polygon.points + n, at);
    list_[count_++] = POLYGON{ULONG(n), at};
    used_ += n;
    if (count_ == capacity) flush();
}

void polygon_batch::flush() {
    if (count_ > 0) draw_polygon_series(s_.hps, ULONG(count_), list_, POLYGON_BOUNDARY, POLYGON_EXCL);
    count_ = 0;
    used_ = 0;
}
