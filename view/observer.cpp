/*
 * Converts the dialog's view settings into the shared observer state and derives directions, eye
 * position and projected world axes from it. The axis and position functions work only from their
 * arguments, while setup_world_axes reads the globals and so has to run again after set_observer.
 */
#include "view/observer.h"

#include <cmath>

#include "lines/eye_point.h"
#include "view/projection.h"

float degrees_to_radians(float degrees) { return static_cast<float>((orbalind_pi * degrees) / 180.0); }

void set_observer(float angle_degrees, float phi_degrees, float theta_degrees, float screen_dist) {
    eye.r = eye_screen_distance;
    view_angle = degrees_to_radians(angle_degrees);
    eye.phi = degrees_to_radians(phi_degrees);
    eye.theta = degrees_to_radians(theta_degrees);
    view_state.screen_dist = screen_dist;
    // Comes last because it reads the eye.r and view_angle stored above.
    update_view_half_width();
}

void set_default_observer() {
    set_observer(default_view_angle_degrees, default_phi_degrees, default_theta_degrees, default_screen_dist);
}

void update_view_half_width() {
    // With r = 5 and 20 degrees this gives about 1.82.
    view_half_width = static_cast<float>(eye.r * std::tan(static_cast<double>(view_angle)));
}

vec3 eye_direction(eye_angles e) { return eye_point(e.phi, e.theta, 1.0); }

vec3 image_axis_e1(eye_angles e) {
    const double phi = e.phi, theta = e.theta;
    return {static_cast<float>(std::cos(phi) * std::cos(theta)), static_cast<float>(std::sin(phi) * std::cos(theta)),
            static_cast<float>(-std::sin(theta))};
}

vec3 image_axis_e2(eye_angles e) {
    const double phi = e.phi;
    return {static_cast<float>(-std::sin(phi)), static_cast<float>(std::cos(phi)), 0.0f};
}

vec3 eye_position(eye_angles e, float screen_dist) {
    const vec3 n = eye_direction(e);
    // Both distances run along n, so their sum is the eye's distance from the world origin.
    const float k = e.r + screen_dist;
    return {k * n.x, k * n.y, k * n.z};
}

void setup_world_axes() {
    for (int a = 0; a < 3; ++a) {
        axis_segment& axis = view_state.world_axes[a];
        for (int c = 0; c < 3; ++c) {
            axis.origin[c] = 0.0f;
            axis.tip[c] = c == a ? 1.0f : 0.0f;
        }
        project_segment(eye, view_state.screen_dist, axis, &scene.world_axes_proj[2 * a],
                        &scene.world_axes_proj[2 * a + 1]);
    }
}
