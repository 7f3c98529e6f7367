#include "library/navigation.h"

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

bool turn_observer_towards(scene_context& sc, POINTL p, reprojection mode) {
    pdot picked;
    if (!compute_scale(sc) || !device_to_image(sc, p, picked)) return false;
    observer_turn(picked, mode);
    return true;
}

void walk_step(scene_context& sc, float factor) {
    observer_walk(factor, shell_reprojection());
    display_all(sc, 0);
}

void shift_focus_to(scene_context& sc, LONG x, LONG y) {
    turn_observer_towards(sc, POINTL{x, y}, shell_reprojection());
    scene_pass pass;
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
    view_angle = view_angle - factor * view_angle;
    update_view_half_width();
    compute_scale(sc);
    display_all(sc, 0);
}

void screen_zoom_at(scene_context& sc, LONG x, LONG y) {
    pdot at;
    if (!device_to_image(sc, POINTL{x, y}, at)) return;
    model* found = nullptr;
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
    auto to_short = [&](float v) {
        const float product = sc.scale * v;
        if (!std::isfinite(product)) return int16_t{0};
        if (product >= 32767.0f) return int16_t{32767};
        if (product <= -32768.0f) return int16_t{-32768};
        return static_cast<int16_t>(product);
    };
    sc.zoom_rect[0] = to_short(p.grid_x[i - 1]);
    sc.zoom_rect[1] = to_short(p.grid_x[i]);
    sc.zoom_rect[2] = to_short(p.grid_y[j - 1]);
    sc.zoom_rect[3] = to_short(p.grid_y[j]);
    clear_picture(sc);
    draw_zoomed_wire_frame(sc, *found);
}
