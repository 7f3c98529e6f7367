// Drawing speed on a 1600 x 1000 raster surface: the covered view and the wire frame
// of the ripple surface at two grid sizes and 1 or 4 threads, and the clipping of one
// crossing cell. The covered view is timed as a repaint (nothing changed since the
// last pass: the kept order is painted) and as a pass after a turn of the eye (keys,
// sort and fill; the reprojection itself is not timed).
#include <benchmark/benchmark.h>

#include "bench/ripple_scene.h"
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
