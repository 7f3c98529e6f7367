// The ripple surface built as the program builds it, on a full-size picture: the scene
// the drawing benchmarks time their passes on. Resets the scene when it goes.
#pragma once

#include "lines/body_lines.h"
#include "model/demo_surfaces.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/raster/raster_surface.h"
#include "render/device_mapping.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"

inline constexpr int ripple_slot = 6;

struct ripple_scene {
    raster_surface raster{1600, 1000};
    model* m = nullptr;

    explicit ripple_scene(int32_t grid) {
        init_shell_flags();
        init_models();
        set_default_observer();
        setup_world_axes();
        scene.window_cx = 1600;
        scene.window_cy = 1000;
        scene.centre_x = 800;
        scene.centre_y = 500;
        scene.hps = &raster;
        m = &demo_models[ripple_slot];
        m->patches[0] = patch{demo_u_min, demo_u_max, demo_v_min, demo_v_max, demo_generators[ripple_slot]};
        first_body(*m).nu = grid;
        first_body(*m).nv = grid;
        first_proj(*m).colour = demo_colours[ripple_slot];
        // The construction steps without the pointer changes: there is no window system here.
        body& b = first_body(*m);
        body_proj& p = first_proj(*m);
        alloc_body_dots(b);
        p.grid_nx = p.grid_ny = image_grid_cells;
        p.n_dots = (grid + 1) * (grid + 1);
        p.n_lines = 3 * grid * grid + 2 * grid;
        alloc_proj_arrays(p);
        evaluate_patch(*m, 0);
        setup_wire_box(*m);
        project_body(eye, b, p);
        construct_body_lines(eye, view_state.screen_dist, b, p);
        m->in_use = 1;
        m->active = 1;
        shell.mini_vr_mode = 1;  // reprojection without pointers
        reproject_model(*m, reprojection::full);
        shell.mini_vr_mode = 0;
        compute_scale(scene, view_half_width);  // the device mapping a drawing pass computes
    }
    ~ripple_scene() { reset_scene_state(); }
};
