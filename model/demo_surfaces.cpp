/*
 * Computes points on seven parametric surfaces. Each generator evaluates its formula in double and
 * passes the coordinates to one helper, which narrows them to float and hands back the caller's
 * dot. Two parallel tables share the slot number, so an entry moved in one must be moved in the
 * other.
 */
#include "model/demo_surfaces.h"

#include <cmath>

#include "platform/pm_constants.h"

namespace {

constexpr double pi = 3.141592654;
constexpr double size_factor = 12.0;  // common to all seven surfaces

dot* store(dot* out, double x, double y, double z) {
    out->x = static_cast<float>(x);
    out->y = static_cast<float>(y);
    out->z = static_cast<float>(z);
    return out;
}

}  // namespace

dot* flat_square(float u, float v, dot* out) {
    return store(out, size_factor * u, size_factor * v, 0.0);
}

dot* cylinder(float u, float v, dot* out) {
    const double vd = v;
    // The radius is 12 everywhere and the height depends on u alone: u = 3.142 gives z of about
    // 0.5.
    return store(out, size_factor * std::cos(vd), size_factor * std::sin(vd), (u / 2.0) / pi);
}

dot* sphere(float u, float v, dot* out) {
    const double ud = u, vd = v;
    // u is the angle from the z axis, so u = 0 gives (0, 0, 12) for every v and a whole grid line
    // falls on one point.
    return store(out, size_factor * std::cos(vd) * std::sin(ud), size_factor * std::sin(vd) * std::sin(ud),
                 size_factor * std::cos(ud));
}

dot* wavy_ring(float u, float v, dot* out) {
    const double ud = u, vd = v;
    // Runs from 38 to 62 and so never reaches zero; scaled by 12 / 40 below, the ring lies 11.4 to
    // 18.6 from the z axis.
    const double radius = 50.0 - size_factor * std::sin(ud);
    return store(out, size_factor * std::cos(vd) * radius / 40.0, size_factor * std::sin(vd) * radius / 40.0,
                 size_factor * (size_factor * std::cos(ud) + 10.0 * std::sin(4.0 * vd)) / 40.0);
}

dot* spiral_shell(float u, float v, dot* out) {
    const double ud = u, vd = v;
    // The squares of the three terms add up to (12 v)^2, so v alone sets the distance from the
    // origin, and v = 0 puts every u there.
    return store(out, size_factor * vd * std::cos(vd) * std::cos(ud), size_factor * vd * std::sin(vd) * std::cos(ud),
                 size_factor * vd * std::sin(ud));
}

dot* step_of_revolution(float u, float v, dot* out) {
    const double ud = u, vd = v;
    // The added pi/2 keeps the radius between 0 and pi, as atan lies between -pi/2 and pi/2. The
    // factor 10 makes the step steep around u = 1.848, where the radius is pi/2.
    const double radius = 1.570796327 + std::atan(10.0 * (ud - 1.8479956788235294));
    return store(out, size_factor * radius * std::cos(vd), size_factor * radius * std::sin(vd), size_factor * ud);
}

dot* ripple(float u, float v, dot* out) {
    const double ud = u, vd = v;
    const double rr = ud * ud + vd * vd;
    // sin(0.85 rr) / rr tends to 0.85 at the centre; take that limit there.
    const double z = rr == 0.0 ? 37.699111848 * 0.85 : 37.699111848 * std::sin(0.85 * rr) / rr;
    return store(out, size_factor * ud, size_factor * vd, z);
}

const generator_fn demo_generators[demo_slot_count] = {
    flat_square, cylinder, sphere, wavy_ring, spiral_shell, step_of_revolution, ripple,
};

const int32_t demo_colours[demo_slot_count] = {
    CLR_GREEN, CLR_BROWN, CLR_CYAN, CLR_DARKRED, CLR_DARKGREEN, CLR_PINK, CLR_DARKPINK,
};
