/*
 * Moves, turns and scales a body in place, overwriting its dots, so successive calls build on each
 * other. Rotation and scaling share one pivot, read from the three axis origins, which only
 * translation changes; translating first therefore moves the pivot too. Scaling works along the
 * fixed x, y and z directions, so with unequal factors, swapping it with a rotation gives a
 * different shape. The increments are read but not reset, and a repeated call applies them again.
 */
#include "view/transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct point3 {
    float x, y, z;
};

// The body origin: x of the x-axis origin, y of the y-axis origin, z of the z-axis origin.
point3 body_origin(const body& b) { return {b.axes[0].origin[0], b.axes[1].origin[1], b.axes[2].origin[2]}; }

// The turn about z by alpha, about y by beta and about z by gamma, its sines and
// cosines taken once in double.
struct turn {
    double ca, sa, cb, sb, cg, sg;
};

turn make_turn(const body& b) {
    const double alpha = b.phi, beta = b.theta, gamma = b.gamma;
    return {std::cos(alpha), std::sin(alpha), std::cos(beta), std::sin(beta), std::cos(gamma), std::sin(gamma)};
}

// Turns (x, y, z) about `o`; every intermediate is stored as float.
point3 apply_turn(const turn& t, point3 p, point3 o) {
    const float x = p.x - o.x, y = p.y - o.y, z = p.z - o.z;
    // Each stage feeds the next, and new names keep the old x available for y1. With alpha = pi/2
    // and the other angles 0, offset (1, 0, 0) becomes about (0, 1, 0).
    const float x1 = static_cast<float>(x * t.ca - y * t.sa);
    const float y1 = static_cast<float>(x * t.sa + y * t.ca);
    const float x2 = static_cast<float>(x1 * t.cb + z * t.sb);
    const float z2 = static_cast<float>(-x1 * t.sb + z * t.cb);
    const float x3 = static_cast<float>(x2 * t.cg - y1 * t.sg);
    const float y3 = static_cast<float>(x2 * t.sg + y1 * t.cg);
    return {x3 + o.x, y3 + o.y, z2 + o.z};
}

// A grid with nu = 2 and nv = 3 has 3 * 4 = 12 dots; the cap keeps the 1-based loops within the
// stored size.
int32_t dot_count(const body& b) { return std::min((b.nu + 1) * (b.nv + 1), b.dots.size()); }

}  // namespace

void translate_body(body& b) {
    const int32_t n = dot_count(b);
    for (int32_t k = 1; k <= n; ++k) {
        dot& d = b.dots[k];
        d.x += b.ax;
        d.y += b.ay;
        d.z += b.az;
    }
    b.x_min += b.ax;
    b.x_max += b.ax;
    b.y_min += b.ay;
    b.y_max += b.ay;
    b.z_min += b.az;
    b.z_max += b.az;
    const float shift[3] = {b.ax, b.ay, b.az};
    for (axis_segment& axis : b.axes) {
        for (int c = 0; c < 3; ++c) {
            axis.origin[c] += shift[c];
            axis.tip[c] += shift[c];
        }
    }
}

void rotate_body(body& b) {
    const turn t = make_turn(b);
    const point3 o = body_origin(b);
    const int32_t n = dot_count(b);
    for (int32_t k = 1; k <= n; ++k) {
        dot& d = b.dots[k];
        const point3 r = apply_turn(t, {d.x, d.y, d.z}, o);
        d.x = r.x;
        d.y = r.y;
        d.z = r.z;
        // A turned box no longer lines up with the axes, so the bounds are measured afresh,
        // starting from the first dot. With no dots they keep their old values.
        if (k == 1)
            start_bounds(b, d);
        else
            widen_bounds(b, d);
    }
    for (axis_segment& axis : b.axes) {
        const point3 origin{axis.origin[0], axis.origin[1], axis.origin[2]};
        const point3 tip = apply_turn(t, {axis.tip[0], axis.tip[1], axis.tip[2]}, origin);
        axis.tip[0] = tip.x;
        axis.tip[1] = tip.y;
        axis.tip[2] = tip.z;
    }
}

void scale_body(body& b) {
    const point3 o = body_origin(b);
    const int32_t n = dot_count(b);
    for (int32_t k = 1; k <= n; ++k) {
        dot& d = b.dots[k];
        d.x = (d.x - o.x) * b.sx + o.x;
        d.y = (d.y - o.y) * b.sy + o.y;
        d.z = (d.z - o.z) * b.sz + o.z;
    }
    // Same mapping as for the dots, rearranged: with sx = 2, o.x = 3 and x_min = 1, both forms
    // give -1.
    b.x_min = b.sx * b.x_min - (b.sx - 1.0f) * o.x;
    b.x_max = b.sx * b.x_max - (b.sx - 1.0f) * o.x;
    b.y_min = b.sy * b.y_min - (b.sy - 1.0f) * o.y;
    b.y_max = b.sy * b.y_max - (b.sy - 1.0f) * o.y;
    b.z_min = b.sz * b.z_min - (b.sz - 1.0f) * o.z;
    b.z_max = b.sz * b.z_max - (b.sz - 1.0f) * o.z;
    // A mirroring factor turns the bounds over; keep min below max.
    if (b.x_min > b.x_max) std::swap(b.x_min, b.x_max);
    if (b.y_min > b.y_max) std::swap(b.y_min, b.y_max);
    if (b.z_min > b.z_max) std::swap(b.z_min, b.z_max);
    const float factor[3] = {b.sx, b.sy, b.sz};
    for (axis_segment& axis : b.axes)
        for (int c = 0; c < 3; ++c) axis.tip[c] = factor[c] * axis.tip[c] - (factor[c] - 1.0f) * axis.origin[c];
}
