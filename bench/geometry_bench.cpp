// Timings of the geometry core on large meshes: construction of the ripple surface,
// reprojection without transformation (both with 1, 2 or 4 threads), and the index
// heap sort of painter's keys.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/demo_surfaces.h"
#include "model/mesh_array.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/null_window_system.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"

#include "platform/parallel_loops.h"

namespace {

constexpr int ripple_slot = 6;

model& prepare_ripple(int32_t n) {
    static null_window_system ws;
    static bool ready = false;
    if (!ready) {
        install_window_system(&ws);
        init_shell_flags();
        init_models();
        set_default_observer();
        setup_world_axes();
        ready = true;
    }
    model& m = demo_models[ripple_slot];
    if (m.in_use == 1) release_model(m);
    m.patches[0] = patch{demo_u_min, demo_u_max, demo_v_min, demo_v_max, demo_generators[ripple_slot]};
    first_body(m).nu = n;
    first_body(m).nv = n;
    first_proj(m).colour = demo_colours[ripple_slot];
    return m;
}

// Bytes held on the heap and in the mesh arrays' own mappings.
size_t held_bytes() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd + size_t(mesh_storage::mapped_bytes.load());
}

void construct_ripple(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    set_thread_count(int(state.range(1)));
    size_t heap_growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model& m = prepare_ripple(n);
        const size_t before = held_bytes();
        state.ResumeTiming();
        construct_model(ripple_slot);
        benchmark::DoNotOptimize(m.in_use);
        state.PauseTiming();
        heap_growth = held_bytes() - before;
        state.ResumeTiming();
    }
    // What the built model keeps, per grid point: the dot, pdot and line records
    // (12 + 16 + 3 x 28 bytes, the large arrays rounded up to whole huge pages) and the
    // list nodes.
    state.counters["heap_bytes_per_dot"] = double(heap_growth) / (double(n + 1) * (n + 1));
    release_model(demo_models[ripple_slot]);
}
BENCHMARK(construct_ripple)
    ->ArgNames({"grid", "threads"})
    ->ArgsProduct({{200, 999}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond);

void reproject_ripple(benchmark::State& state) {
    set_thread_count(int(state.range(1)));
    model& m = prepare_ripple(int32_t(state.range(0)));
    construct_model(ripple_slot);
    for (auto _ : state) {
        reproject_model(m, reprojection::full);
        benchmark::DoNotOptimize(first_proj(m).img_x_max);
    }
    release_model(m);
}
BENCHMARK(reproject_ripple)->ArgNames({"grid", "threads"})->ArgsProduct({{999}, {1, 4}})->Unit(benchmark::kMillisecond);

void sort_random_keys(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> value(0.0f, 50000.0f);
    std::vector<float> key(n + 1);
    for (int32_t k = 1; k <= n; ++k) key[k] = value(rng);
    std::vector<int32_t> order(n + 1);
    for (auto _ : state) {
        index_sort(n, key.data(), order.data());
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(sort_random_keys)->Arg(40401)->Arg(100000)->Arg(250000)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Painter's keys of a side x side mesh seen from off its corner: squared distances to
// the cell centres of a rippled surface, row after row as the cells are numbered. About
// 5 % of them tie with another in float, as the cells of a real view do.
void sort_cell_keys(benchmark::State& state) {
    const int32_t side = int32_t(state.range(0));
    const int32_t n = side * side;
    std::vector<float> key(n + 1);
    for (int32_t r = 0; r < side; ++r) {
        for (int32_t c = 0; c < side; ++c) {
            const float x = -1.0f + 2.0f * float(c) / float(side), y = -1.0f + 2.0f * float(r) / float(side);
            const float z = 0.1f * std::sin(10.0f * std::sqrt(x * x + y * y));
            const float dx = x - 3.0f, dy = y - 4.0f, dz = z - 2.0f;
            key[1 + r * side + c] = dx * dx + dy * dy + dz * dz;
        }
    }
    std::vector<int32_t> order(n + 1);
    for (auto _ : state) {
        index_sort(n, key.data(), order.data());
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(sort_cell_keys)->ArgName("side")->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
