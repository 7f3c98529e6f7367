// Whole navigation steps through the real window procedure on the scripted fake
// window system, drawing into a 1600 x 1000 raster surface: a walk step (reproject
// every model, redraw) and a Mini VR steering step, each in the wire frame and the
// covered view of the ripple on a 200 x 200 and a 999 x 999 grid.
#include <benchmark/benchmark.h>

#include <string>

#include "fake_window_system.h"
#include "model/model.h"
#include "platform/parallel_loops.h"
#include "platform/pm.h"
#include "shell/program.h"
#include "shell/shell_flags.h"

namespace {

struct viewer {
    fake_window_system ws;

    viewer() {
        install_window_system(&ws);
        ws.set_client_size(1600, 1000);
        HWND client = NULLHANDLE;
        create_main_window(WinInitialize(0), &client);
        ws.pump();
        ws.client_surface()->set_recording(false);
    }
    ~viewer() {
        WinDestroyWindow(ws.frame());
        install_window_system(nullptr);
    }
    void command(USHORT id) {
        ws.menu_command(id);
        ws.pump();
    }
    // Model7 (the ripple) on an n x n grid, then Select All.
    void ripple(int n, bool covered) {
        ws.script_dialog(5000).press(5090);
        ws.script_dialog(4000).set_text(4001, std::to_string(n)).set_text(4002, std::to_string(n)).press(4018);
        ws.script_dialog(2000).press(2011);
        command(907);
        command(910);
        if (covered) command(99);
    }
    void clear_histories() { ws.clear_histories(); }
};

enum view_kind { wire_frame = 0, covered = 1 };

void walk_step(benchmark::State& state) {
    set_thread_count(int(state.range(2)));
    viewer v;
    v.ripple(static_cast<int>(state.range(0)), state.range(1) == covered);
    v.command(85);
    int k = 0;
    for (auto _ : state) {
        // Alternate forward and back so that the model stays in view.
        const int button = (k++ % 2 == 0) ? 1 : 2;
        v.ws.press(button, 800, 500);
        v.ws.release(button, 800, 500);
        v.ws.pump();
        if (k % 64 == 0) v.clear_histories();
    }
}
BENCHMARK(walk_step)
    ->ArgNames({"grid", "covered", "threads"})
    ->ArgsProduct({{200, 999}, {wire_frame, covered}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

void mini_vr_step(benchmark::State& state) {
    set_thread_count(1);
    viewer v;
    v.ripple(static_cast<int>(state.range(0)), state.range(1) == covered);
    v.command(60);
    for (int i = 0; i < 8; ++i) v.ws.move(static_cast<SHORT>(800 + i), 500);  // centres the pointer once
    v.ws.pump();
    int k = 0;
    for (auto _ : state) {
        // Eight moves make one steering step; the pointer wanders a little around the centre.
        const SHORT x = static_cast<SHORT>(800 + ((k++ % 2 == 0) ? 3 : -3));
        for (int i = 0; i < 8; ++i) v.ws.move(x, 500);
        v.ws.pump();
        if (k % 64 == 0) v.clear_histories();
    }
}
BENCHMARK(mini_vr_step)
    ->ArgNames({"grid", "covered"})
    ->ArgsProduct({{200, 999}, {wire_frame, covered}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
