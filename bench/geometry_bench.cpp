// Timings of the geometry core on large meshes: construction of the ripple surface,
// reprojection without transformation, and the index heap sort of painter's keys.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <vector>

#include "model/demo_surfaces.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "platform/window_system.h"
#include "shell/shell_flags.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

// Construction and reprojection only show pointers; everything else is never asked for.
class null_window_system : public window_system {
public:
    bool register_class(const char*, PFNWP, ULONG) override { return false; }
    HWND create_std_window(HWND, ULONG, ULONG, const char*, const char*, ULONG, HWND*) override { return {}; }
    bool get_msg(QMSG*) override { return false; }
    MRESULT dispatch_msg(const QMSG&) override { return {}; }
    bool post_msg(HWND, ULONG, MPARAM, MPARAM) override { return false; }
    MRESULT send_msg(HWND, ULONG, MPARAM, MPARAM) override { return {}; }
    MRESULT def_window_proc(HWND, ULONG, MPARAM, MPARAM) override { return {}; }
    bool destroy_window(HWND) override { return false; }
    HWND query_window(HWND, LONG) override { return {}; }
    HWND window_from_id(HWND, ULONG) override { return {}; }
    bool query_window_rect(HWND, RECTL*) override { return false; }
    LONG query_sys_value(HWND, LONG) override { return {}; }
    bool query_window_process(HWND, PID*, TID*) override { return false; }
    HSWITCH add_switch_entry(const SWCNTRL&) override { return {}; }
    HDC open_window_dc(HWND) override { return {}; }
    HPS create_ps(HDC, SIZEL, ULONG) override { return {}; }
    bool destroy_ps(HPS) override { return false; }
    bool dev_query_caps(HDC, LONG, LONG, LONG*) override { return false; }
    HPS begin_paint(HWND, HPS, RECTL*) override { return {}; }
    bool end_paint(HPS) override { return false; }
    bool invalidate_rect(HWND, const RECTL*, bool) override { return false; }
    ULONG dlg_box(HWND, HWND, PFNWP, HMODULE, ULONG, const void*) override { return {}; }
    bool dismiss_dlg(HWND, ULONG) override { return false; }
    MRESULT def_dlg_proc(HWND, ULONG, MPARAM, MPARAM) override { return {}; }
    ULONG query_dlg_item_text(HWND, ULONG, LONG, char*) override { return {}; }
    bool set_dlg_item_text(HWND, ULONG, const char*) override { return false; }
    bool query_dlg_item_short(HWND, ULONG, SHORT*, bool) override { return false; }
    bool set_dlg_item_short(HWND, ULONG, USHORT, bool) override { return false; }
    MRESULT send_dlg_item_msg(HWND, ULONG, ULONG, MPARAM, MPARAM) override { return {}; }
    HWND file_dlg(HWND, HWND, FILEDLG*) override { return {}; }
    ULONG message_box(HWND, HWND, const char*, const char*, ULONG, ULONG) override { return {}; }
    HPOINTER query_sys_pointer(HWND, LONG, bool) override { return {}; }
    bool set_pointer(HWND, HPOINTER) override { return true; }
    bool set_pointer_pos(HWND, LONG, LONG) override { return false; }
    bool map_window_points(HWND, HWND, POINTL*, LONG) override { return false; }
    bool set_capture(HWND, HWND) override { return false; }
    HWND create_help_instance(HAB, HELPINIT*) override { return {}; }
    bool associate_help_instance(HWND, HWND) override { return false; }
    bool destroy_help_instance(HWND) override { return false; }
    void beep(ULONG, ULONG) override {}
    void sleep(ULONG) override {}
};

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

void construct_ripple(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    size_t heap_growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model& m = prepare_ripple(n);
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        construct_model(ripple_slot);
        benchmark::DoNotOptimize(m.in_use);
        state.PauseTiming();
        heap_growth = mallinfo2().uordblks + mallinfo2().hblkhd - before;
        state.ResumeTiming();
    }
    // What the built model keeps on the heap, per grid point: the dot, pdot and line
    // records (48 + 16 + 3 x 56 bytes) and the list nodes.
    state.counters["heap_bytes_per_dot"] = double(heap_growth) / (double(n + 1) * (n + 1));
    release_model(demo_models[ripple_slot]);
}
BENCHMARK(construct_ripple)->Arg(200)->Arg(999)->Unit(benchmark::kMillisecond);

void reproject_ripple(benchmark::State& state) {
    model& m = prepare_ripple(int32_t(state.range(0)));
    construct_model(ripple_slot);
    for (auto _ : state) {
        reproject_model(m);
        benchmark::DoNotOptimize(first_proj(m).img_x_max);
    }
    release_model(m);
}
BENCHMARK(reproject_ripple)->Arg(999)->Unit(benchmark::kMillisecond);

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
BENCHMARK(sort_random_keys)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
