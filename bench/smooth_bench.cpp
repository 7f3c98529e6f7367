// The lit view's drawing pass of the ripple surface on a 1600 x 1000 raster surface,
// with and without smooth edges, at two grid sizes and 1 or 2 threads: what shading
// the surfaces' edges from five samples a pixel costs.
#include <benchmark/benchmark.h>

#include "bench/ripple_scene.h"
#include "platform/parallel_loops.h"
#include "render/shaded_scene.h"

namespace {

void lit_smooth_edges(benchmark::State& state) {
    set_thread_count(int(state.range(2)));
    ripple_scene rs(int32_t(state.range(0)));
    rs.m->cover_surf = 1;
    picture_style st;
    st.shaded = true;
    st.smooth = state.range(1) == 1;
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
BENCHMARK(lit_smooth_edges)
    ->ArgNames({"grid", "smooth", "threads"})
    ->ArgsProduct({{200, 999}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
