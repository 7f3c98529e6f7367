// Drawing speed on a 1600 x 1000 raster surface: the covered view and the wire frame
// of the ripple surface at two grid sizes and 1 or 4 threads, and the clipping of one
// crossing cell. The covered view is timed as a repaint (nothing changed since the
// last pass: the kept order is painted) and as a pass after a turn of the eye (keys,
// sort and fill; the reprojection itself is not timed).
#include <benchmark/benchmark.h>

#include "lines/body_lines.h"
#include "model/demo_surfaces.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/parallel_loops.h"
#include "platform/raster/raster_surface.h"
#include "render/mesh_views.h"
#include "render/polygon_clip.h"
#include "render/scene_drawing.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

constexpr int ripple_slot = 6;

// The ripple surface built as the program builds it, on a full-size picture.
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
    }
    ~ripple_scene() { reset_scene_state(); }
};

enum pass_kind { repaint = 0, after_turn = 1 };

void covered_view(benchmark::State& state) {
    set_thread_count(int(state.range(1)));
    ripple_scene rs(int32_t(state.range(0)));
    const bool turn = state.range(2) == after_turn;
    draw_covered_view(scene, *rs.m);
    int k = 0;
    const float phi = eye.phi;
    for (auto _ : state) {
        if (turn) {
            state.PauseTiming();
            eye.phi = phi + ((k++ % 2 == 0) ? 0.002f : 0.0f);
            shell.mini_vr_mode = 1;
            reproject_model(*rs.m, reprojection::full);
            shell.mini_vr_mode = 0;
            state.ResumeTiming();
        }
        draw_covered_view(scene, *rs.m);
        benchmark::DoNotOptimize(rs.raster.pixels());
    }
    eye.phi = phi;
}
BENCHMARK(covered_view)
    ->ArgNames({"grid", "threads", "turned"})
    ->ArgsProduct({{200, 999}, {1, 4}, {repaint, after_turn}})
    ->Unit(benchmark::kMillisecond);

void wire_frame(benchmark::State& state) {
    set_thread_count(int(state.range(1)));
    ripple_scene rs(int32_t(state.range(0)));
    for (auto _ : state) {
        draw_wire_frame(scene, *rs.m);
        benchmark::DoNotOptimize(rs.raster.pixels());
    }
}
BENCHMARK(wire_frame)->ArgNames({"grid", "threads"})->ArgsProduct({{200, 999}, {1, 4}})->Unit(benchmark::kMillisecond);

void clip_crossing_quadrilateral(benchmark::State& state) {
    scene_context s;
    s.clip_box[clip_left] = 100;
    s.clip_box[clip_right] = 400;
    s.clip_box[clip_bottom] = 50;
    s.clip_box[clip_top] = 300;
    const POINTL cell[4] = {{50, 100}, {250, 80}, {270, 200}, {60, 220}};
    polygon_buffer polygon;
    for (auto _ : state) {
        polygon.count = 4;
        std::copy(cell, cell + 4, polygon.points);
        int16_t visible = 0;
        clip_polygon(s, polygon, visible);
        benchmark::DoNotOptimize(polygon.points);
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(clip_crossing_quadrilateral)->Unit(benchmark::kNanosecond);

}  // namespace
