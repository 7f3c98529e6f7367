#include "view/observer_motion.h"

#include <cmath>

#include "lines/eye_point.h"
#include "lines/plane_functions.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

// Undoes the image rotation of -pi/2.
constexpr float image_unrotation = 1.5707964f;

void translate_and_reproject(model& m, vec3 by, reprojection mode) {
    body& b = first_body(m);
    b.ax = by.x;
    b.ay = by.y;
    b.az = by.z;
    m.xf_bits |= translate_pending;
    reproject_model(m, mode);
}

}  // namespace

void observer_walk(float f, reprojection mode) {
    const float reach = eye.r + view_state.screen_dist;
    const vec3 step = eye_point(eye.phi, eye.theta, reach * f);
    for_each_model_in_use([&](model& m) { translate_and_reproject(m, step, mode); });
}

bool unproject_point(eye_angles e, const pdot& pt, vec3& out) {
    // The image origin lies on the line of sight, which runs from the eye through the
    // world origin. Forming it from the rounded screen point and eye position would
    // miss the origin by some float steps, and every turn there would drift the eye.
    if (pt.img_x == 0 && pt.img_y == 0) {
        // The eye on the screen plane (r = 0) has no ray, as below.
        if (!(std::fabs(e.r) > 0) || !std::isfinite(e.r + view_state.screen_dist)) return false;
        out = vec3{0, 0, 0};
        return true;
    }
    const double cr = std::cos(double(image_unrotation)), sr = std::sin(double(image_unrotation));
    const float a = float(pt.img_x * cr - pt.img_y * sr);
    const float b = float(pt.img_x * sr + pt.img_y * cr);
    const float d = view_state.screen_dist;
    const double st = std::sin(double(e.theta)), ct = std::cos(double(e.theta));
    const double sp = std::sin(double(e.phi)), cp = std::cos(double(e.phi));
    const float t = float(a * ct + d * st);
    const vec3 screen{float(t * cp - b * sp), float(t * sp + b * cp), float(-a * st + d * ct)};
    const vec3 eye_at = eye_position(e, d);
    const vec3 ray{screen.x - eye_at.x, screen.y - eye_at.y, screen.z - eye_at.z};
    const float length = float(std::sqrt(double(ray.x) * ray.x + double(ray.y) * ray.y + double(ray.z) * ray.z));
    if (!(length > 0)) return false;
    const float reach = (e.r + d) / length;
    out = vec3{eye_at.x + reach * ray.x, eye_at.y + reach * ray.y, eye_at.z + reach * ray.z};
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

void observer_turn(const pdot& picked, reprojection mode) {
    vec3 world;
    if (!unproject_point(eye, picked, world)) return;
    // Toward the world origin the eye already looks; its angles recomputed from its
    // rounded position would differ in the last bits.
    const bool at_origin = world.x == 0 && world.y == 0 && world.z == 0;
    if (!at_origin) {
        const vec3 eye_at = eye_position(eye, view_state.screen_dist);
        direction_angles(eye_at.x - world.x, eye_at.y - world.y, eye_at.z - world.z, eye);
    }
    setup_world_axes();
    for_each_model_in_use([&](model& m) { translate_and_reproject(m, vec3{-world.x, -world.y, -world.z}, mode); });
}
