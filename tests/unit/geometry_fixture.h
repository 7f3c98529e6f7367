// Test set-up for the geometry core: the fake window system (construction and
// reprojection show pointers), the model records as window creation makes them, the
// default observer and its world axes; everything is released afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "fake_window_system.h"
#include "lines/body_lines.h"
#include "lines/line_queue.h"
#include "model/demo_surfaces.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/drawing_surface.h"
#include "render/device_mapping.h"
#include "render/shaded_scene.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"

class geometry_test : public ::testing::Test {
protected:
    void SetUp() override {
        install_window_system(&ws);
        init_shell_flags();
        init_pointer_state();
        init_models();
        set_default_observer();
        setup_world_axes();
    }
    void TearDown() override {
        reset_scene_state();
        install_window_system(nullptr);
    }

    // Builds demo slot k over the default rectangle with the given grid.
    model& build_demo(int k, int32_t nu, int32_t nv) {
        return build_demo(k, nu, nv, demo_u_min, demo_u_max, demo_v_min, demo_v_max);
    }
    model& build_demo(int k, int32_t nu, int32_t nv, float u_min, float u_max, float v_min, float v_max);

    // The lit picture of model m alone, as the scene session draws it.
    static void draw_lit(model& m) {
        picture_style st;
        st.shaded = true;
        compute_scale(scene, view_half_width);
        shaded_picture pic = begin_shaded_picture(scene, st, view_state.screen_dist);
        add_shaded_model(pic, scene, m, false);
        draw_shaded_models(pic, scene, false);
        end_shaded_picture(pic, scene, false);
    }

    // The scene draws on `surface`, a window of width x height with its centre in the middle.
    static void draw_on(drawing_surface& surface, int width, int height) {
        scene.hps = &surface;
        scene.window_cx = width;
        scene.window_cy = height;
        scene.centre_x = width / 2;
        scene.centre_y = height / 2;
    }

    fake_window_system ws;
};

// A free-standing grid of (nu+1) x (nv+1) dots placed by `place(i, j, dot&)`,
// projected with the current observer and with its arrays sized for the line table.
struct test_grid {
    body b;
    body_proj p;

    template <typename Place>
    test_grid(int32_t nu, int32_t nv, Place place) {
        b.nu = nu;
        b.nv = nv;
        b.view = &view_state;
        alloc_body_dots(b);
        p.n_dots = (nu + 1) * (nv + 1);
        p.n_lines = 3 * nu * nv + nu + nv;
        p.grid_nx = p.grid_ny = image_grid_cells;
        alloc_proj_arrays(p);
        for (int32_t i = 0; i <= nu; ++i)
            for (int32_t j = 0; j <= nv; ++j) place(i, j, b.dots[(nv + 1) * i + j + 1]);
        project_body(eye, b, p);
    }
    ~test_grid() {
        line_queue_release(p.visual_bound_lines);
        line_queue_release(p.u_min_lines);
        line_queue_release(p.u_max_lines);
        line_queue_release(p.v_min_lines);
        line_queue_release(p.v_max_lines);
    }
    test_grid(const test_grid&) = delete;
    test_grid& operator=(const test_grid&) = delete;

    dot& at(int32_t i, int32_t j) { return b.dots[(b.nv + 1) * i + j + 1]; }
    pdot* pat(int32_t i, int32_t j) { return &p.pdots[(b.nv + 1) * i + j + 1]; }
    void build_lines() { construct_body_lines(eye, view_state.screen_dist, b, p); }
};

inline model& geometry_test::build_demo(int k, int32_t nu, int32_t nv, float u_min, float u_max, float v_min,
                                        float v_max) {
    model& m = demo_models[k];
    m.patches[0] = patch{u_min, u_max, v_min, v_max, demo_generators[k]};
    first_body(m).nu = nu;
    first_body(m).nv = nv;
    first_proj(m).colour = demo_colours[k];
    construct_model(k);
    return m;
}

