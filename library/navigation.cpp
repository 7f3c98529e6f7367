/*
 * Turns pointer and control input into a new observer, view angle or model placement, then
 * redraws. A device point becomes an image point through device_to_image, which relies on the
 * current scale, so the turning and shifting functions call compute_scale first. A moved observer
 * needs new projections, made either by the observer functions or by rebuild_scene. A changed view
 * angle affects only the scale, so those functions redraw through display_all from the stored
 * projections.
 */
#include "library/navigation.h"

#include <algorithm>
#include <cmath>

#include "library/model_library.h"
#include "library/scene_session.h"
#include "render/device_mapping.h"
#include "render/scene_drawing.h"
#include "render/axes.h"
#include "render/image_mesh.h"
#include "render/mesh_views.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/observer_motion.h"
#include "view/projection.h"

bool turn_observer_towards(scene_context& sc, POINTL p, reprojection mode) {
    pdot picked;
    // The scale is computed before the point is mapped, and the observer turns only when both
    // succeed.
    if (!compute_scale(sc, view_half_width) || !device_to_image(sc, p, picked)) return false;
    observer_turn(picked, mode);
    return true;
}

void walk_step(scene_context& sc, float factor) {
    // The reprojection mode goes to observer_walk because display_all does not reproject.
    observer_walk(factor, shell_reprojection());
    display_all(sc, 0);
}

void shift_focus_to(scene_context& sc, LONG x, LONG y) {
    // The result is ignored: when the point cannot be mapped, the scene is still redrawn with its
    // markers.
    turn_observer_towards(sc, POINTL{x, y}, shell_reprojection());
    scene_pass pass;
    // The marker is drawn twice, under the models with 0 and over them with 1. The captured
    // references stay valid because draw_scene runs the callbacks before it returns.
    pass.before_models = [&] { draw_focus_marker(sc, x, y, 0); };
    pass.after_models = [&] { draw_focus_marker(sc, x, y, 1); };
    draw_scene(sc, sc.hps, pass);
}

void mini_vr_steer(scene_context& sc, LONG x, LONG y) {
    turn_observer_towards(sc, POINTL{x, y}, shell_reprojection());
    clear_picture(sc);
    display_all(sc, 1);
}

void telescope_step(scene_context& sc, float factor) {
    // The step is relative to the current angle: with factor 0.05 an angle of 0.80 becomes 0.76,
    // with -0.05 it becomes 0.84.
    view_angle = view_angle - factor * view_angle;
    update_view_half_width();
    compute_scale(sc, view_half_width);
    display_all(sc, 0);
}

void screen_zoom_at(scene_context& sc, LONG x, LONG y) {
    pdot at;
    if (!device_to_image(sc, POINTL{x, y}, at)) return;
    model* found = nullptr;
    // Stops at the first slot whose image holds the point, so a lower slot wins where images
    // overlap. A miss leaves the picture untouched.
    for (model& m : demo_models) {
        if (m.in_use != 1) continue;
        int16_t inside = 0;
        point_in_image_mesh(m, at, inside);
        if (inside == 1) {
            found = &m;
            break;
        }
    }
    if (!found) return;
    found->active = 1;
    const body_proj& p = first_proj(*found);
    int i = 1;
    while (p.grid_x[i] < at.img_x && i < p.grid_nx) ++i;
    int j = 1;
    while (p.grid_y[j] < at.img_y && j < p.grid_ny) ++j;
    // Converting a float outside the int16_t range is undefined, so large products are held at the
    // limits: 40000 gives 32767. A NaN or infinity gives 0, and 12.9 is cut to 12.
    auto to_short = [&](float v) {
        const float product = sc.scale * v;
        if (!std::isfinite(product)) return int16_t{0};
        if (product >= 32767.0f) return int16_t{32767};
        if (product <= -32768.0f) return int16_t{-32768};
        return static_cast<int16_t>(product);
    };
    // Order: lower x, upper x, lower y, upper y. It must be filled before compute_zoom_scale,
    // which receives just the context.
    sc.zoom_rect[0] = to_short(p.grid_x[i - 1]);
    sc.zoom_rect[1] = to_short(p.grid_x[i]);
    sc.zoom_rect[2] = to_short(p.grid_y[j - 1]);
    sc.zoom_rect[3] = to_short(p.grid_y[j]);
    clear_picture(sc);
    compute_zoom_scale(sc);
    draw_zoomed_wire_frame(sc, *found);
}

// ---- Direct manipulation -----------------------------------------------------------

namespace {

float radians_to_degrees(float radians) { return static_cast<float>(radians * 180.0 / orbalind_pi); }

}  // namespace

float eye_phi_degrees() { return radians_to_degrees(eye.phi); }
float eye_theta_degrees() { return radians_to_degrees(eye.theta); }

void turn_eye_to(scene_context& sc, float phi_degrees, float theta_degrees) {
    if (!std::isfinite(phi_degrees) || !std::isfinite(theta_degrees)) return;
    // Keep phi in one turn so that long drags lose no precision.
    phi_degrees = std::fmod(phi_degrees, 360.0f);
    // The clamp makes 200 degrees 179. Phi, reduced above, keeps its sign: 725 becomes 5 and -370
    // becomes -10.
    theta_degrees = std::clamp(theta_degrees, min_theta_degrees, max_theta_degrees);
    eye.phi = degrees_to_radians(phi_degrees);
    eye.theta = degrees_to_radians(theta_degrees);
    setup_world_axes();
    rebuild_scene(sc);
}

void restore_default_observer(scene_context& sc) {
    set_default_observer();
    setup_world_axes();
    // Marks the observer as confirmed, so select_demo_model no longer asks for it.
    shell.eye_screen_set = 1;
    rebuild_scene(sc);
}

bool shift_active_models(scene_context& sc, POINTL from, POINTL to) {
    pdot a, b;
    // Nothing is changed until both points have mapped into the image and back into the world.
    if (!compute_scale(sc, view_half_width) || !device_to_image(sc, from, a) || !device_to_image(sc, to, b)) return false;
    vec3 wa, wb;
    if (!unproject_point(eye, a, wa) || !unproject_point(eye, b, wb)) return false;
    // Both points lie at the focus's distance from the eye; what separates them along
    // the viewing direction is dropped, so the models stay at their depth.
    const vec3 n = eye_direction(eye);
    const vec3 d{wb.x - wa.x, wb.y - wa.y, wb.z - wa.z};
    // Length of the displacement along the viewing direction, which needs n to be a unit vector.
    // With n = (1, 0, 0) and d = (3, 4, 5), along is 3 and by is (0, 4, 5).
    const float along = d.x * n.x + d.y * n.y + d.z * n.z;
    const vec3 by{d.x - along * n.x, d.y - along * n.y, d.z - along * n.z};
    int moved = 0;
    for_each_model_in_use([&](model& m) {
        if (m.active != 1) return;
        body& bd = first_body(m);
        // Overwrites the former displacement instead of adding to it, so each call hands over just
        // its own step.
        bd.ax = by.x;
        bd.ay = by.y;
        bd.az = by.z;
        // Adds the translation to whatever is already pending for the model.
        m.xf_bits |= translate_pending;
        reproject_model(m, reprojection::full);
        ++moved;
    });
    if (moved == 0) return false;
    display_all(sc, 0);
    return true;
}

bool set_view_angle(scene_context& sc, float angle) {
    constexpr float right_angle = 1.5707964f;
    // Refused before view_angle is written, so a failed call leaves view and picture as they were:
    // 1.57 passes, 1.58 does not.
    if (!std::isfinite(angle) || !(angle > 0.0f) || !(angle < right_angle)) return false;
    view_angle = angle;
    update_view_half_width();
    compute_scale(sc, view_half_width);
    display_all(sc, 0);
    return true;
}
