/*
 * Narrows a range [t0, t1] along the line, one side of the rectangle after another; a and b are
 * written only once a range is left.
 */
#include "platform/depth_line_clip.h"

#include <algorithm>
#include <cmath>

bool clip_depth_line(double x0, double y0, double x1, double y1, depth_point& a, depth_point& b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.w) || !std::isfinite(b.x) ||
        !std::isfinite(b.y) || !std::isfinite(b.w))
        return false;
    double t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double short_of = 1.0 / 1024.0;
    auto cut = [&](double den, double num) {  // keeps den * t <= num
        // Parallel to this side: the line passes or fails whole.
        if (den == 0) return num >= 0;
        const double t = num / den;
        // From x = -10 to 10 with x0 = 0, den is -20 and num -10, so t0 rises to 0.5.
        if (den > 0)
            t1 = std::min(t1, t);
        else
            t0 = std::max(t0, t);
        return t0 <= t1;
    };
    if (!cut(-dx, a.x - x0) || !cut(dx, x1 - short_of - a.x) || !cut(-dy, a.y - y0) || !cut(dy, y1 - short_of - a.y))
        return false;
    const depth_point p = a;
    auto at = [&](double t) {
        return depth_point{float(p.x + dx * t), float(p.y + dy * t), float(p.w + (double(b.w) - p.w) * t)};
    };
    // Both are worked out before either is stored: at() still reads b.w.
    const depth_point from = at(t0), to = at(t1);
    a = from;
    b = to;
    return true;
}
