/*
 * Defines the process-wide scene state and manages the storage behind its model slots. Each slot
 * first gets a body and a projection record, which release_model keeps while it drops the arrays
 * and line lists, so a slot can be filled again without new records. Once release_models has
 * deleted the records, a slot holds null pointers until init_models runs again.
 */
#include "model/model.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "lines/line_queue.h"

model demo_models[demo_slot_count];
model ascii_models[ascii_slot_count];
eye_angles eye;
float view_angle = 0;
float view_half_width = 0;
view_params view_state;
transform_request transform_req;
scene_context scene;

int first_free_file_slot() {
    for (int s = 0; s < ascii_slot_count; ++s)
        if (ascii_models[s].in_use == 0) return s;
    return -1;
}

namespace {

void give_records(model& m) {
    // Creates just what is missing, so a slot that still has its records keeps them.
    if (!m.bodies[0]) m.bodies[0] = new (std::nothrow) body();
    if (!m.projs[0]) m.projs[0] = new (std::nothrow) body_proj();
    if (!m.bodies[0] || !m.projs[0]) {
        std::printf("allocation failure in init_models()\n");
        std::exit(1);
    }
    m.bodies[0]->view = &view_state;
    m.projs[0]->world_axes_proj = scene.world_axes_proj;
    m.projs[0]->body = m.bodies[0];
}

void release_lists(body_proj& proj) {
    line_queue_release(proj.visual_bound_lines);
    line_queue_release(proj.u_min_lines);
    line_queue_release(proj.u_max_lines);
    line_queue_release(proj.v_min_lines);
    line_queue_release(proj.v_max_lines);
}

}  // namespace

void init_models() {
    for_each_slot([](model& m) {
        give_records(m);
        reset_model(m);
    });
}

void reset_model(model& m) {
    m.in_use = 0;
    m.active = 0;
    m.hide_lines = 0;
    m.cover_surf = 0;
    m.body_axes = 0;
    m.wire_box = 0;
    m.solid_coord = 0;
    m.num_labels = 0;
    m.xf_bits &= ~(translate_pending | rotate_pending | scale_pending);
}

void release_model(model& m) {
    first_body(m).dots.reset();
    body_proj& proj = first_proj(m);
    proj.pdots.reset();
    proj.lines.reset();
    release_lists(proj);
    reset_model(m);
    for (box_face& face : m.box_faces)
        for (box_edge& edge : face.edges) edge = box_edge{};
}

void destroy_active() {
    for_each_model_in_use([](model& m) {
        if (m.active == 1) release_model(m);
    });
}

void clear_all_models() {
    for_each_model_in_use([](model& m) { release_model(m); });
}

void release_models() {
    for_each_slot([](model& m) {
        // A slot that never went through give_records holds null here, hence the test; deleting
        // null does nothing.
        if (m.projs[0]) release_lists(*m.projs[0]);
        delete m.bodies[0];
        delete m.projs[0];
        m.bodies[0] = nullptr;
        m.projs[0] = nullptr;
    });
}

void reset_scene_state() {
    // Arrays go first, since release_model reaches them through the records that release_models
    // deletes. The records go before the slots are overwritten, or the pointers to them would be
    // lost.
    clear_all_models();
    release_models();
    for_each_slot([](model& m) { m = model{}; });
    eye = eye_angles{};
    view_angle = 0;
    view_half_width = 0;
    view_state = view_params{};
    transform_req = transform_request{};
    scene = scene_context{};
}
