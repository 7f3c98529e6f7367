/*
 * Sets up the scene's records and size and runs its drawing passes. draw_scene computes the device
 * mapping and ensures the lit storage exists, then draw_pass takes one of two routes: through the
 * depth buffer, where models are gathered and drawn together, or model by model in slot order.
 * Both routes filter the models, run the pass's callbacks in the same order and count what they
 * visit. Since start_scene resets the shared records, it has to run before a scene is sized or
 * drawn.
 */
#include "library/scene_session.h"

#include <cstring>

#include "model/model.h"
#include "platform/pm.h"
#include "render/axes.h"
#include "render/device_mapping.h"
#include "render/mesh_views.h"
#include "render/shaded_scene.h"
#include "shell/shell_flags.h"

namespace {

constexpr LONG label_font_id = 1;
// The strips of the window outside the default clip box, in pixels.
constexpr int16_t clip_margin_right = 40;
constexpr int16_t clip_margin_bottom = 20;

// The contour view maps to as_chosen because draw_pass adds its contour lines separately, over
// each model.
mesh_style mesh_style_of(scene_view view) {
    switch (view) {
    case scene_view::wire: return mesh_style::wire;
    case scene_view::covered: return mesh_style::covered;
    case scene_view::as_chosen:
    case scene_view::contour: break;
    }
    return mesh_style::as_chosen;
}

// The pass through the depth buffer: lit surfaces or colours by height.
void draw_shaded_pass(const scene_context& s, const scene_pass& pass, int& count) {
    shaded_picture pic = begin_shaded_picture(s, shell_picture_style(), view_state.screen_dist, s.lit_storage.get());
    if (pass.before_models) pass.before_models();
    // Only gathers the models, so each before_model call has run before the first model is drawn.
    // A reprojection must therefore happen in that callback, ahead of add_shaded_model.
    for_each_model_in_use([&](model& m) {
        if (pass.models == scene_models::active && m.active != 1) return;
        if (pass.before_model) pass.before_model(m);
        add_shaded_model(pic, s, m, pass.view == scene_view::covered);
        ++count;
    });
    draw_shaded_models(pic, s, pass.view == scene_view::contour);
    if (pass.after_models) pass.after_models();
    // The world axes are left to this call, after after_models, which matches the order of the
    // other route.
    end_shaded_picture(pic, s, shell.world_axes_on == 1);
}

void draw_pass(const scene_context& s, const scene_pass& pass, int& count) {
    // Show Wire Frames keeps to the wire frames of the original views.
    if (draws_through_depth(shell_picture_style()) && pass.view != scene_view::wire) {
        draw_shaded_pass(s, pass, count);
        return;
    }
    // Set on every pass, because the surface may differ from the last one and the flag may have
    // changed. The context may have no surface yet, hence the test.
    if (s.hps) s.hps->set_smooth_edges(shell.smooth_edges_on == 1);
    clear_picture(s);
    const mesh_style style = mesh_style_of(pass.view);
    if (pass.before_models) pass.before_models();
    for_each_model_in_use([&](model& m) {
        if (pass.models == scene_models::active && m.active != 1) return;
        if (pass.before_model) pass.before_model(m);
        // Without a depth buffer the order decides what lies on top: a later slot draws over an
        // earlier one, and a model's contour lines and body axes go over its own surface.
        draw_model(s, m, style);
        if (pass.view == scene_view::contour) draw_contour_lines(s, m);
        if (m.body_axes == 1) draw_body_axes(s, m);
        ++count;
    });
    if (pass.after_models) pass.after_models();
    if (shell.world_axes_on == 1) draw_world_axes(s);
}

}  // namespace

void start_scene() {
    reset_scene_state();
    init_models();
    init_shell_flags();
    init_pointer_state();
}

void reset_clip_box() {
    scene.clip_box[clip_left] = 0;
    // A window of 640 x 480 gives a box from 0 to 600 across and from 20 to 480 upwards.
    scene.clip_box[clip_right] = static_cast<int16_t>(scene.window_cx - clip_margin_right);
    scene.clip_box[clip_bottom] = clip_margin_bottom;
    scene.clip_box[clip_top] = scene.window_cy;
}

void size_scene(scene_context& sc, int16_t width, int16_t height) {
    sc.window_cx = width;
    sc.window_cy = height;
    // Integer division drops the half pixel: a width of 641 puts the centre at 320.
    sc.centre_x = static_cast<int16_t>(sc.window_cx / 2);
    sc.centre_y = static_cast<int16_t>(sc.window_cy / 2);
    // Comes after the new size is stored. It reads and writes the global `scene`, so the box
    // follows the size only when sc is that record.
    reset_clip_box();
}

void create_label_font(HPS ps, const char* face) {
    FATTRS attrs;
    attrs.usRecordLength = 56;
    attrs.fsSelection = 0;
    attrs.lMatch = 0;
    std::strncpy(attrs.szFacename, face, sizeof attrs.szFacename - 1);
    attrs.idRegistry = 0;
    attrs.usCodePage = 850;
    // Zero height and width leave the size open, as an outline font is scaled by the character box
    // when text is drawn.
    attrs.lMaxBaselineExt = 0;
    attrs.lAveCharWidth = 0;
    attrs.fsType = 0;
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    GpiCreateLogFont(ps, nullptr, label_font_id, &attrs);
}

void map_scene_to_device(scene_context& sc) { use_device_mapping(sc, map_to_device(sc, view_half_width)); }

int draw_scene(scene_context& sc, HPS ps, const scene_pass& pass) {
    // Written into sc before the context is copied below, so a pass into another surface uses the
    // same mapping.
    map_scene_to_device(sc);
    // The lit view's storage belongs to the scene, whichever surface it is drawn into.
    if (!sc.lit_storage) sc.lit_storage = std::make_shared<shaded_storage>();
    int count = 0;
    if (ps == sc.hps) {
        draw_pass(sc, pass, count);
        return count;
    }
    // Another surface of the same scene: the drawers read the surface from the context.
    scene_context other = sc;
    // Only the copy's surface changes; the lit storage stays shared through its pointer. A
    // callback that captured the caller's context still draws into that context's own surface.
    other.hps = ps;
    draw_pass(other, pass, count);
    return count;
}
