/*
 * Cuts lit triangles to a box in device space by passing each through a half-plane cut for each
 * side in turn, and hands depth-tested lines to clip_depth_line. clip_triangles_to_box drops a
 * triangle with an unusable corner, copies one that is wholly inside, and sends the rest through
 * cut_by, which keeps the corners that pass inside and makes new ones with crossing. The polygon
 * moves between two local arrays, so nothing is kept from one triangle to the next except what is
 * appended to the output.
 */
#include "render/triangle_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/depth_line_clip.h"

namespace {

// The edges of the box a polygon is cut against, in turn.
enum class box_side { left, right, bottom, top };

float coordinate(const shaded_vertex& v, box_side side) {
    return side == box_side::left || side == box_side::right ? v.x : v.y;
}

bool inside(const device_box& box, const shaded_vertex& v, box_side side) {
    switch (side) {
        case box_side::left: return v.x >= box.x0;
        case box_side::right: return v.x <= box.x1;
        case box_side::bottom: return v.y >= box.y0;
        case box_side::top: return v.y <= box.y1;
    }
    return false;
}

float limit(const device_box& box, box_side side) {
    switch (side) {
        case box_side::left: return box.x0;
        case box_side::right: return box.x1;
        case box_side::bottom: return box.y0;
        case box_side::top: return box.y1;
    }
    return 0;
}

// Lexicographic order of position and depth, so that an edge is cut from the same end
// whichever triangle it belongs to.
bool before(const shaded_vertex& a, const shaded_vertex& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.w < b.w;
}

// The point of p-q on the box side: w and colour times w are affine in device space.
shaded_vertex crossing(shaded_vertex p, shaded_vertex q, box_side side, float at) {
    // Neighbouring triangles walk a shared edge in opposite directions, and rounding would then
    // give two slightly different points. The fixed order gives both the same bits and so leaves
    // no crack.
    if (before(q, p)) std::swap(p, q);
    const float from = coordinate(p, side), to = coordinate(q, side);
    const float t = to != from ? (at - from) / (to - from) : 0.0f;
    shaded_vertex v;
    v.x = p.x + (q.x - p.x) * t;
    v.y = p.y + (q.y - p.y) * t;
    // Pinned to the side exactly, since the rounded sum could land just outside it.
    if (side == box_side::left || side == box_side::right) v.x = at;
    else v.y = at;
    v.w = p.w + (q.w - p.w) * t;
    const float inv = v.w > 0.0f ? 1.0f / v.w : 0.0f;
    // With w 1 and 3, red 0 and 1 and t 0.5, w is 2 and red is 1.5 / 2 = 0.75, not 0.5.
    v.r = (p.r * p.w + (q.r * q.w - p.r * p.w) * t) * inv;
    v.g = (p.g * p.w + (q.g * q.w - p.g * p.w) * t) * inv;
    v.b = (p.b * p.w + (q.b * q.w - p.b * p.w) * t) * inv;
    return v;
}

// A triangle cut by four sides has at most seven corners.
constexpr int most_corners = 7;

// Cuts the polygon in[0..n) by one side into out; the count of corners left.
int cut_by(const device_box& box, box_side side, const shaded_vertex* in, int n, shaded_vertex* out) {
    int m = 0;
    const float at = limit(box, side);
    for (int k = 0; k < n; ++k) {
        const shaded_vertex& p = in[k];
        const shaded_vertex& q = in[(k + 1) % n];
        const bool p_in = inside(box, p, side), q_in = inside(box, q, side);
        // The corner goes out before the crossing that follows it, which keeps the corners in
        // order round the polygon.
        if (p_in) out[m++] = p;
        if (p_in != q_in && m < most_corners) out[m++] = crossing(p, q, side, at);
    }
    return m;
}

bool usable(const shaded_vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.w) && v.w > 0.0f;
}

bool wholly_inside(const device_box& box, const shaded_vertex* v) {
    for (int k = 0; k < 3; ++k)
        if (!(v[k].x >= box.x0 && v[k].x <= box.x1 && v[k].y >= box.y0 && v[k].y <= box.y1)) return false;
    return true;
}

}  // namespace

device_box clip_box_area(const scene_context& s) {
    const float l = s.clip_box[clip_left], r = s.clip_box[clip_right];
    const float b = s.clip_box[clip_bottom], t = s.clip_box[clip_top];
    if (l > r || b > t) return {};
    // The last column and row are included, so their far edges count: columns 0 to 9 give x from 0
    // to 10, and l equal to r is one pixel wide, not empty.
    return {l, b, r + 1.0f, t + 1.0f};
}

void clip_triangles_to_box(const device_box& box, size_t count, const shaded_vertex* corners,
                           std::vector<shaded_vertex>& out) {
    if (box.empty() || !corners) return;
    for (size_t k = 0; k < count; ++k) {
        const shaded_vertex* v = corners + 3 * k;
        if (!usable(v[0]) || !usable(v[1]) || !usable(v[2])) continue;
        if (wholly_inside(box, v)) {
            out.insert(out.end(), v, v + 3);
            continue;
        }
        // The cuts alternate between a and b because cut_by cannot write over its own input; after
        // the fourth the result is in b.
        shaded_vertex a[most_corners], b[most_corners];
        int n = cut_by(box, box_side::left, v, 3, a);
        n = cut_by(box, box_side::right, a, n, b);
        n = cut_by(box, box_side::bottom, b, n, a);
        n = cut_by(box, box_side::top, a, n, b);
        // Five corners give three triangles round b[0]; fewer than three, as when all was cut
        // away, give none.
        for (int e = 1; e + 1 < n; ++e) out.insert(out.end(), {b[0], b[e], b[e + 1]});
    }
}

bool clip_depth_line_to_box(const device_box& box, depth_point& a, depth_point& b) {
    if (box.empty()) return false;
    return clip_depth_line(box.x0, box.y0, box.x1, box.y1, a, b);
}
