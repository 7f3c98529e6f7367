// The lit view on a 1600 x 1000 raster surface: the whole drawing pass of the ripple
// surface (normals, light, triangles and the depth-buffered fill) at two grid sizes
// and 1 or 4 threads, without and with smooth edges (five samples a pixel along the
// surfaces' edges), and the covered view with and without smooth edges; and the lit
// pass's triangle fill alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ripple_scene.h"
#include "lines/body_lines.h"
#include "model/demo_surfaces.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/parallel_loops.h"
#include "platform/raster/raster_surface.h"
#include "render/mesh_views.h"
#include "render/shaded_scene.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

void shaded_pass(benchmark::State& state) {
    set_thread_count(int(state.range(1)));
    ripple_scene rs(int32_t(state.range(0)));
    rs.m->cover_surf = 1;
    picture_style st;
    st.shaded = true;
    st.smooth = state.range(2) == 1;
    shaded_storage kept;  // as the scene session keeps it between pictures
    for (auto _ : state) {
        shaded_picture pic = begin_shaded_picture(scene, st, view_state.screen_dist, &kept);
        add_shaded_model(pic, scene, *rs.m, false);
        draw_shaded_models(pic, scene, false);
        end_shaded_picture(pic, scene, false);
        benchmark::DoNotOptimize(rs.raster.pixels());
    }
    set_thread_count(default_thread_count());
}
BENCHMARK(shaded_pass)
    ->ArgNames({"grid", "threads", "smooth"})
    ->ArgsProduct({{200, 500, 999}, {1, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A raster surface that keeps a copy of the last mesh it was given to draw.
struct mesh_capture : raster_surface {
    using raster_surface::raster_surface;
    std::vector<shaded_vertex> corners;
    std::vector<uint8_t> cells;
    shaded_mesh mesh;
    void shaded_mesh_triangles(const shaded_mesh& m) override {
        corners.assign(m.corners, m.corners + size_t(m.rows) * size_t(m.columns));
        cells.assign(m.cells, m.cells + size_t(m.rows - 1) * size_t(m.columns));
        mesh = m;
        mesh.corners = corners.data();
        mesh.cells = cells.data();
        raster_surface::shaded_mesh_triangles(m);
    }
};

// The triangle fill of the lit pass alone: the depth buffer cleared and the ripple's
// lit mesh, as the pass hands it to the surface, filled through it.
void shaded_fill(benchmark::State& state) {
    set_thread_count(int(state.range(1)));
    ripple_scene rs(int32_t(state.range(0)));
    rs.m->cover_surf = 1;
    picture_style st;
    st.shaded = true;
    mesh_capture capture(1600, 1000);
    scene.hps = &capture;
    shaded_picture pic = begin_shaded_picture(scene, st, view_state.screen_dist, nullptr);
    add_shaded_model(pic, scene, *rs.m, false);
    draw_shaded_models(pic, scene, false);
    end_shaded_picture(pic, scene, false);
    scene.hps = &rs.raster;
    for (auto _ : state) {
        rs.raster.begin_depth_pass();
        rs.raster.shaded_mesh_triangles(capture.mesh);
        rs.raster.end_depth_pass();
        benchmark::DoNotOptimize(rs.raster.pixels());
    }
    set_thread_count(default_thread_count());
}
BENCHMARK(shaded_fill)
    ->ArgNames({"grid", "threads"})
    ->ArgsProduct({{200, 500, 999}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

void covered_smooth(benchmark::State& state) {
    set_thread_count(1);
    ripple_scene rs(int32_t(state.range(0)));
    rs.raster.set_smooth_edges(state.range(1) == 1);
    for (auto _ : state) {
        draw_covered_view(scene, *rs.m);
        benchmark::DoNotOptimize(rs.raster.pixels());
    }
    set_thread_count(default_thread_count());
}
BENCHMARK(covered_smooth)->ArgNames({"grid", "smooth"})->ArgsProduct({{200}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
