// The title sequence at 1920 x 1080 on the raster surface; the fake window system
// records its pauses without waiting, so only the drawing is timed.
#include <benchmark/benchmark.h>

#include "fake_window_system.h"
#include "platform/pm.h"
#include "shell/program.h"
#include "shell/title_screen.h"

namespace {

void title_sequence(benchmark::State& state) {
    fake_window_system ws;
    install_window_system(&ws);
    ws.set_client_size(1920, 1080);
    HWND client = NULLHANDLE;
    create_main_window(WinInitialize(0), &client);
    ws.pump();
    ws.client_surface()->set_recording(false);
    for (auto _ : state) {
        title_animation();
        ws.clear_histories();
    }
    WinDestroyWindow(ws.frame());
    install_window_system(nullptr);
}
BENCHMARK(title_sequence)->Unit(benchmark::kMillisecond);

}  // namespace
