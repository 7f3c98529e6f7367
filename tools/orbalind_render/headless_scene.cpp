#include "tools/orbalind_render/headless_scene.h"

#include <cctype>
#include <cstring>

#include "library/scene_session.h"
#include "model/ascii_format.h"
#include "model/demo_surfaces.h"
#include "model/file_io.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "model/surface_formats.h"
#include "platform/pm.h"
#include "render/axes.h"
#include "render/mesh_views.h"
#include "render/scene_drawing.h"
#include "shell/shell_flags.h"
#include "shell/title_screen.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

// Demo slot k as the region and mesh dialogs leave it, then built and projected.
bool build_demo_model(int k, const render_options& o, std::string& problem) {
    model& m = demo_models[k];
    patch& p = m.patches[0];
    p.u_min = o.u_min;
    p.u_max = o.u_max;
    p.v_min = o.v_min;
    p.v_max = o.v_max;
    p.generator = demo_generators[k];
    first_body(m).nu = o.nu;
    first_body(m).nv = o.nv;
    first_proj(m).colour = demo_colours[k];
    // Filled, hidden-line and wire pictures never read the line table (the wire frame is
    // drawn from the grid); lit and height-coloured ones take the diagonal of each cell
    // from the dots as the table would; an export takes it from the table.
    const bool lines_drawn = o.view == mesh_view::contour || !o.export_output.empty();
    construct_model(k, lines_drawn ? line_table_need::needed : line_table_need::not_drawn);
    if (m.in_use != 1) {
        problem = "Model" + std::to_string(k + 1) + " could not be built";
        return false;
    }
    // Construction has just projected the model and its box with this observer and no
    // transformation is pending, so of a reprojection only the image grid is left.
    setup_image_grid(first_proj(m));
    return true;
}

void apply_options(model& m, const render_options& o) {
    m.active = 1;
    m.hide_lines = o.view == mesh_view::hidden ? 1 : 0;
    m.cover_surf = o.view == mesh_view::covered || o.view == mesh_view::shaded ? 1 : 0;
    m.wire_box = o.box == box_style::wire ? 1 : 0;
    m.solid_coord = o.box == box_style::solid ? 1 : 0;
    m.num_labels = o.labels ? 1 : 0;
    m.body_axes = o.body_axes ? 1 : 0;
}

}  // namespace

bool load_ascii_file(const std::string& path, std::string& problem) {
    std::string reason;
    switch (read_ascii_file(path, &reason)) {
    case ascii_file_outcome::read: return true;
    case ascii_file_outcome::cannot_open: problem = "cannot read " + path + ": " + reason; return false;
    case ascii_file_outcome::malformed: problem = path + ": " + reason; return false;
    }
    return false;
}

bool load_input_file(const std::string& path, std::string& problem) {
    // A file that cannot be read is left to the model-file loader, which says why.
    const surface_format format = file_format(path);
    if (format == surface_format::ascii_model || format == surface_format::unknown) return load_ascii_file(path, problem);
    return import_surface_file(path, &problem);
}

bool build_scene(const render_options& o, drawing_surface& surface, std::string& problem,
                 const std::function<void()>& fonts_ready) {
    start_scene();
    scene.hps = &surface;
    size_scene(scene, static_cast<int16_t>(o.width), static_cast<int16_t>(o.height));
    shell.title_shown = 1;

    set_observer(o.view_angle, o.phi, o.theta, o.screen_dist);
    shell.eye_screen_set = 1;
    setup_world_axes();
    bool built = true;
    for (int n : o.models)
        if (built && !build_demo_model(n - 1, o, problem)) built = false;
    for (const std::string& path : o.inputs)
        if (built && !load_input_file(path, problem)) built = false;

    // The label font and the presentation space as the viewer's first paint leaves them:
    // the title sequence chooses the character set, mode and box of the axis letters.
    // Nothing drawn or built so far depends on them.
    if (fonts_ready) fonts_ready();
    if (!built) return false;
    create_label_font(scene.hps, "Tms Rmn");
    leave_title_state(scene.hps);

    for_each_model_in_use([&](model& m) { apply_options(m, o); });
    shell.world_axes_on = o.world_axes ? 1 : 0;
    set_shell_picture_style(o.style);
    return true;
}

void draw_scene(mesh_view view) {
    // The hidden and covered views are the models' own options (apply_options).
    scene_pass pass;
    pass.view = view == mesh_view::contour ? scene_view::contour : scene_view::as_chosen;
    draw_scene(scene, scene.hps, pass);
}
