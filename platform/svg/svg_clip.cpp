/*
 * Cuts segments by narrowing a parameter range, and polygons by trimming them against one side of
 * the rectangle after another. A polygon passes through clip_to_side up to four times, each pass
 * working on the corners the last one left; inside picks the corners to keep and crossing makes
 * the new ones. Nothing is stored between calls.
 */
#include "platform/svg/svg_clip.h"

#include <algorithm>

bool clip_segment(const svg_bounds& r, svg_point& a, svg_point& b, double& t0) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double lo = 0, hi = 1;
    // Each side as p * t <= q; a segment parallel to a side is either wholly in or out.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        // A negative p means the segment enters across this side and raises lo; a positive one
        // means it leaves and lowers hi. From x = -10 to 10 with x0 = 0, p is -20 and q is -10, so
        // lo becomes 0.5.
        const double t = q[k] / p[k];
        if (p[k] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi) return false;
    }
    // Both ends are measured from the old a, which the next line overwrites.
    const svg_point start = a;
    a = {start.x + lo * dx, start.y + lo * dy};
    b = {start.x + hi * dx, start.y + hi * dy};
    t0 = lo;
    return true;
}

namespace {

enum class side { left, right, bottom, top };

bool inside(const svg_bounds& r, side s, svg_point p) {
    switch (s) {
    case side::left: return p.x >= r.x0;
    case side::right: return p.x <= r.x1;
    case side::bottom: return p.y >= r.y0;
    case side::top: return p.y <= r.y1;
    }
    return false;
}

// Where the edge u-v crosses the line of side s; u and v lie on different sides of it.
svg_point crossing(const svg_bounds& r, side s, svg_point u, svg_point v) {
    const bool vertical = s == side::left || s == side::right;
    const double at = s == side::left ? r.x0 : s == side::right ? r.x1 : s == side::bottom ? r.y0 : r.y1;
    if (vertical) {
        const double t = (at - u.x) / (v.x - u.x);
        // The side's own value is used rather than an interpolated one, so rounding cannot move
        // the point off the side.
        return {at, u.y + t * (v.y - u.y)};
    }
    const double t = (at - u.y) / (v.y - u.y);
    return {u.x + t * (v.x - u.x), at};
}

std::vector<svg_point> clip_to_side(const svg_bounds& r, side s, const std::vector<svg_point>& in) {
    std::vector<svg_point> out;
    out.reserve(in.size() + 4);
    for (size_t k = 0; k < in.size(); ++k) {
        const svg_point u = in[k];
        const svg_point v = in[(k + 1) % in.size()];
        const bool u_in = inside(r, s, u), v_in = inside(r, s, v);
        if (u_in) out.push_back(u);
        // Ends on different sides differ in the tested coordinate, so crossing never divides by
        // zero.
        if (u_in != v_in) out.push_back(crossing(r, s, u, v));
    }
    return out;
}

}  // namespace

std::vector<svg_point> clip_polygon(const svg_bounds& r, const std::vector<svg_point>& in) {
    std::vector<svg_point> out = in;
    for (side s : {side::left, side::right, side::bottom, side::top}) {
        if (out.empty()) break;
        out = clip_to_side(r, s, out);
    }
    return out;
}
