/*
 * Carries out the commands that choose, select, toggle, show and transform models. Most redraws
 * fill a scene_pass and hand it to draw_scene, whose callbacks change or count each visited model
 * and report when there was none. Building a demo model and picking with the mouse call the
 * drawers directly, so they handle clearing and mapping themselves. The functions share the model
 * slots, the shell flags and the request that the transformation dialog leaves behind. Show and
 * Transform visit just the models whose active flag is 1, so a selection has to come first.
 */
#include "library/model_library.h"

#include "library/scene_session.h"
#include "model/mesh_construction.h"
#include "platform/pm.h"
#include "render/axes.h"
#include "render/image_mesh.h"
#include "render/mesh_views.h"
#include "render/device_mapping.h"
#include "render/scene_drawing.h"
#include "shell/dialogs.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"
#include "model/demo_surfaces.h"
#include "resources/resources.h"

namespace {

// Maps before drawing because its caller works outside draw_scene, which otherwise computes the
// mapping.
void draw_world_axes_if_on(scene_context& sc) {
    if (shell.world_axes_on != 1) return;
    map_scene_to_device(sc);
    draw_world_axes(sc);
}

// Returns a reference into the model, so the caller toggles the stored flag itself.
int16_t& option_flag(model& m, model_option option) {
    switch (option) {
    case model_option::hide_lines: return m.hide_lines;
    case model_option::cover_surf: return m.cover_surf;
    case model_option::body_axes: return m.body_axes;
    case model_option::wire_box: return m.wire_box;
    case model_option::solid_coord: return m.solid_coord;
    case model_option::num_labels: return m.num_labels;
    case model_option::cut: return m.cut;
    }
    // A value that matches no enumerator ends here, so there is a valid reference on every path.
    return m.cut;
}

// The active models in `view`; a query message when none is active.
void show_selected(scene_context& sc, scene_view view) {
    int count = 0;
    scene_pass pass;
    pass.view = view;
    pass.models = scene_models::active;
    pass.before_model = [&](model&) { ++count; };
    // Runs before the world axes are drawn, so the message box appears over a cleared picture and
    // the axes follow once it is closed.
    pass.after_models = [&] {
        if (count == 0) show_query_message("No active model is chosen.");
    };
    draw_scene(sc, sc.hps, pass);
}

// The dialog sequence of a demo slot not yet built; false when one was cancelled.
bool ask_demo_parameters(int k, const DLGPARAM& param) {
    // Each dialog is tested for cancellation before the next one opens, and the caller builds
    // nothing after a false.
    run_dialog(DLG_REGION, region_dialog_proc, &param);
    if (shell.dialog_cancelled == 1) return false;
    demo_models[k].patches[0].generator = demo_generators[k];
    run_dialog(DLG_MESH, mesh_dialog_proc, &param);
    if (shell.dialog_cancelled == 1) return false;
    // One flag serves all demo slots: once an observer is confirmed or the defaults are restored,
    // later models skip this dialog.
    if (shell.eye_screen_set == 0) {
        run_dialog(DLG_EYE_SCREEN, eye_screen_dialog_proc, &param);
        if (shell.dialog_cancelled == 1) return false;
        shell.eye_screen_set = 1;
        setup_world_axes();
    }
    return true;
}

}  // namespace

void show_query_message(const char* text) {
    // Both buttons merely close the box, since the answer is discarded.
    WinMessageBox(HWND_DESKTOP, scene.hwnd, text, "", 0, MB_OKCANCEL | MB_QUERY);
}

void select_demo_model(scene_context& sc, const DLGPARAM& param) {
    // An index past the last slot falls back to slot 0; with slots 0..6, index 7 gives 0.
    const int k = param.index < demo_slot_count ? param.index : 0;
    model& m = demo_models[k];
    // A slot already in use skips the dialogs and the reprojection and is drawn from its last
    // projection.
    if (m.in_use == 0) {
        if (!ask_demo_parameters(k, param)) return;
        construct_model(k);
        reproject_model(m, shell_reprojection());
    }
    // Other models vanish from the picture but stay in use, so the next display_all brings them
    // back.
    clear_picture(sc);
    m.active = 0;
    map_scene_to_device(sc);
    draw_model(sc, m);
}

void select_all_models() {
    for_each_model_in_use([](model& m) { m.active = 1; });
}

void pick_models_at(scene_context& sc, LONG x, LONG y) {
    clear_picture(sc);
    pdot at;
    const bool mapped = device_to_image(sc, POINTL{x, y}, at);
    // Every model is tested, so a point inside two overlapping images toggles both. When the point
    // could not be mapped, nothing toggles, yet each model's bounds are still invalidated.
    for_each_model_in_use([&](model& m) {
        int16_t inside = 0;
        if (mapped) point_in_image_mesh(m, at, inside);
        if (inside == 1) m.active = m.active == 1 ? 0 : 1;
        RECTL bounds;
        if (image_bounds_to_device(sc, m, bounds)) WinInvalidateRect(sc.hwnd, &bounds, 1);
    });
    draw_world_axes_if_on(sc);
    // One click ends the select mode, even when it hit no model.
    shell.select_mode = 0;
}

void toggle_model_option(model_option option) {
    for_each_model_in_use([option](model& m) {
        if (m.active != 1) return;
        int16_t& flag = option_flag(m, option);
        // Any nonzero value counts as on and becomes 0.
        flag = flag == 0 ? 1 : 0;
    });
}

void draw_image_meshes(scene_context& sc) {
    map_scene_to_device(sc);
    for_each_model_in_use([&](model& m) { draw_image_mesh(sc, m); });
}

void rebuild_scene(scene_context& sc) {
    scene_pass pass;
    // Each model is reprojected just before the pass draws it, whereas display_all reuses the
    // stored projections.
    pass.before_model = [](model& m) { reproject_model(m, shell_reprojection()); };
    draw_scene(sc, sc.hps, pass);
}

void display_all(scene_context& sc, int report_empty) {
    int count = 0;
    scene_pass pass;
    pass.before_model = [&](model&) { ++count; };
    pass.after_models = [&] {
        if (count == 0 && report_empty == 1) show_query_message("No model is initialized.");
    };
    draw_scene(sc, sc.hps, pass);
}

void show_wire_frames(scene_context& sc) { show_selected(sc, scene_view::wire); }

void show_covered_surfaces(scene_context& sc) { show_selected(sc, scene_view::covered); }

void show_visual_bounds(scene_context& sc) { show_selected(sc, scene_view::contour); }

void transform_active_models(scene_context& sc) {
    // Set when the first active model is met, so the dialog opens once for the whole pass, and
    // still false afterwards when there was no active model.
    bool asked = false;
    scene_pass pass;
    pass.models = scene_models::active;
    pass.before_model = [&](model& m) {
        if (!asked) {
            // The outcome is not tested: after CANCEL the last confirmed values apply.
            const DLGPARAM param{4, 0};
            run_dialog(DLG_TRANSFORM, transform_dialog_proc, &param);
            asked = true;
        }
        body& b = first_body(m);
        b.ax = transform_req.ax;
        b.ay = transform_req.ay;
        b.az = transform_req.az;
        b.phi = transform_req.phi;
        b.theta = transform_req.theta;
        b.gamma = transform_req.gamma;
        b.sx = transform_req.sx;
        b.sy = transform_req.sy;
        b.sz = transform_req.sz;
        // Replaces the model's bits, while shift_active_models adds its bit to those already
        // there.
        m.xf_bits = transform_req.xf_bits;
        // Comes after the copy, so that the drawing later in the pass shows the new placement.
        reproject_model(m, shell_reprojection());
    };
    pass.after_models = [&] {
        if (!asked) show_query_message("No active model is chosen.");
    };
    draw_scene(sc, sc.hps, pass);
}
