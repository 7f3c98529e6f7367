// The shared records of the scene: the model record and its geometry and projection
// records, the two model sets, the observer and view values, the transformation
// request and the window context `scene`, with the lifecycle of the model slots.
// Process-wide state owned by the one user-interface thread; nothing here draws.
#pragma once

#include <cstdint>
#include <memory>

#include "model/line_records.h"
#include "model/mesh_array.h"
#include "platform/pm_types.h"

// Bits of `xf_bits`.
constexpr int32_t translate_pending = 1 << 16;
constexpr int32_t rotate_pending = 1 << 18;
constexpr int32_t scale_pending = 1 << 20;

// Visibility field of pdot.flags (bits 12-13): 1 means the point lies on the eye's
// side of the screen plane and is not drawable.
constexpr uint32_t visibility_mask = 0x3000;
constexpr uint32_t behind_eye = 0x1000;

constexpr int demo_slot_count = 7;
constexpr int ascii_slot_count = 30;
constexpr int model_slot_count = demo_slot_count + ascii_slot_count;
constexpr int sub_entry_count = 10;  // bodies, projs and patches per model; only the first is used
constexpr int image_grid_cells = 10;
constexpr int face_grid_rows = 4;
constexpr int face_grid_points = 20;

struct dot {
    // World coordinates. Dot (i, j) of a grid is number (nv + 1) i + j + 1; its
    // neighbours (i +- 1, j) and (i, j +- 1) follow from that numbering.
    float x = 0, y = 0, z = 0;
};

struct pdot {
    uint32_t flags = 0;  // bits 12-13: visibility
    float depth = 0;     // squared distance from the eye to the 3-D point
    float img_x = 0, img_y = 0;
};

inline bool is_behind_eye(const pdot& p) { return (p.flags & visibility_mask) == behind_eye; }

// A surface generator: fills x, y, z of `out` from (u, v) and returns `out`.
using generator_fn = dot* (*)(float u, float v, dot* out);

struct patch {
    float u_min = 0, u_max = 0, v_min = 0, v_max = 0;
    generator_fn generator = nullptr;
};

struct box_edge {
    pdot* from = nullptr;
    pdot* to = nullptr;
};

struct box_face {
    pdot div_pts[face_grid_rows][face_grid_points];
    box_edge edges[4];
};

struct axis_segment {
    float origin[3] = {0, 0, 0};
    float tip[3] = {0, 0, 0};
};

struct eye_angles {
    float r = 0;
    float phi = 0;
    float theta = 0;
};

struct view_params {
    float screen_dist = 0;
    axis_segment world_axes[3];
};

struct body {
    char name[52] = {};
    view_params* view = nullptr;
    axis_segment axes[3];
    int32_t nu = 0, nv = 0;
    float ax = 0, ay = 0, az = 0;
    float theta = 0, phi = 0, gamma = 0;
    float sx = 0, sy = 0, sz = 0;
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0, z_min = 0, z_max = 0;
    mesh_array<dot> dots;  // 1..(nu+1)(nv+1)
};

struct body_proj {
    int32_t colour = 0;
    int32_t n_dots = 0;
    int32_t n_lines = 0;
    int32_t grid_nx = 0, grid_ny = 0;
    pdot* world_axes_proj = nullptr;  // the six projected world-axis points of `scene`
    pdot axes_proj[6];                // origin and tip of x, then y, then z
    struct body* body = nullptr;  // the body this record projects
    float img_rot = 0;
    float img_dx = 0, img_dy = 0;
    float img_x_max = 0, img_x_min = 0, img_y_max = 0, img_y_min = 0;
    float grid_x[30] = {};
    float grid_y[30] = {};
    line_queue visual_bound_lines;
    line_queue u_min_lines, u_max_lines, v_min_lines, v_max_lines;
    mesh_array<pdot> pdots;      // 1..n_dots, same numbers as the dots
    mesh_array<surf_line> lines; // 1..n_lines
};

struct model {
    int16_t in_use = 0;
    int16_t active = 0;
    int16_t hide_lines = 0;
    int16_t cover_surf = 0;
    int16_t body_axes = 0;
    int16_t wire_box = 0;
    int16_t solid_coord = 0;
    int16_t num_labels = 0;
    int16_t cut = 0;
    float box_corners[8][3] = {};
    pdot box_pcorners[8];
    box_face box_faces[6];
    int32_t xf_bits = 0;
    body* bodies[sub_entry_count] = {};
    body_proj* projs[sub_entry_count] = {};
    patch patches[sub_entry_count];
};

struct transform_request {
    int32_t xf_bits = 0;
    float ax = 0, ay = 0, az = 0;
    float phi = 0, theta = 0, gamma = 0;  // radians
    float sx = 0, sy = 0, sz = 0;         // factors
};

// The lit view's storage kept between one scene's pictures (render/shaded_scene.h).
struct shaded_storage;

struct scene_context {
    HPOINTER arrow_pointer = 0, wait_pointer = 0;
    HWND hwnd = 0;
    HPS hps = nullptr;
    HDC hdc = 0;
    int16_t window_cx = 0, window_cy = 0;
    int32_t horizontal_resolution = 0, vertical_resolution = 0;
    int16_t move_count = 0;
    int16_t button1_down = 0, button2_down = 0, button3_down = 0;
    int16_t screen_zoom_mode = 0;
    int16_t box_mode = 0;
    float scale = 0;
    float zoom_scale = 0;
    int16_t zoom_scale_ready = 0;  // 1 once zoom_scale was computed; kept for the window's life
    int16_t centre_x = 0, centre_y = 0;
    int16_t clip_box[4] = {};  // left, right, bottom, top
    int16_t zoom_rect[4] = {}; // x1, x2, y1, y2
    pdot world_axes_proj[6];
    // Shared by copies of the context, which draw the same scene; freed with the scene.
    std::shared_ptr<shaded_storage> lit_storage;
};

// How a model is projected again after a change (reproject_model).
enum class reprojection {
    full,   // the wire box is projected again; the busy pointer shows meanwhile
    quiet,  // a step of continuous motion: the box keeps its last projection, no pointer
};

enum clip_side { clip_left = 0, clip_right = 1, clip_bottom = 2, clip_top = 3 };

extern model demo_models[demo_slot_count];
extern model ascii_models[ascii_slot_count];
extern eye_angles eye;
extern float view_angle;
extern float view_half_width;
extern view_params view_state;
extern transform_request transform_req;
extern scene_context scene;

// The first ASCII record free for a file model; -1 when all 30 are in use. Every reader
// that places a model in a taken record's stead asks this.
int first_free_file_slot();

inline body& first_body(model& m) { return *m.bodies[0]; }
inline body_proj& first_proj(model& m) { return *m.projs[0]; }
inline const body& first_body(const model& m) { return *m.bodies[0]; }
inline const body_proj& first_proj(const model& m) { return *m.projs[0]; }

// Calls f(model&) for every slot: demo slots 0..6, then ASCII slots 0..29.
template <typename F>
void for_each_slot(F&& f) {
    for (model& m : demo_models) f(m);
    for (model& m : ascii_models) f(m);
}
// The same, for the slots in use only.
template <typename F>
void for_each_model_in_use(F&& f) {
    for_each_slot([&](model& m) {
        if (m.in_use == 1) f(m);
    });
}
// The body's bounds x_min..z_max: set to the one dot `d`, then widened to hold `d`.
// A NaN coordinate widens nothing.
inline void start_bounds(body& b, const dot& d) {
    b.x_min = b.x_max = d.x;
    b.y_min = b.y_max = d.y;
    b.z_min = b.z_max = d.z;
}
inline void widen_bounds(body& b, const dot& d) {
    if (d.x < b.x_min) b.x_min = d.x;
    if (d.x > b.x_max) b.x_max = d.x;
    if (d.y < b.y_min) b.y_min = d.y;
    if (d.y > b.y_max) b.y_max = d.y;
    if (d.z < b.z_min) b.z_min = d.z;
    if (d.z > b.z_max) b.z_max = d.z;
}

inline bool is_active(const model& m) { return m.in_use == 1 && m.active == 1; }

// Gives every slot its body and projection records and empty options. Called once,
// at window creation; ends the process with status 1 when the records cannot be had.
void init_models();
// Clears in_use, active, the display options and the three pending bits; cut, the
// other bits, the box, the patch and the records' contents stay.
void reset_model(model& m);
// Releases the mesh arrays of every model in use that is active.
void destroy_active();
// Releases the mesh arrays of every model in use.
void clear_all_models();
// Frees the body and projection records of all slots (window destruction).
void release_models();
// Releases one slot's arrays and line lists and empties it; the records stay.
void release_model(model& m);
// Returns every model slot, the observer, the view, the transformation request and
// `scene` to their start-up values (all zero), releasing whatever the slots still hold.
// The window's creation starts from here, so every window begins with a fresh scene.
void reset_scene_state();
