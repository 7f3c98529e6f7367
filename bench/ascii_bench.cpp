// Writing and reading an ASCII model file of 1,000,000 points (Model7 on a
// 999 x 999 grid, so 1000 x 1000 points), construction of the read model included.
// The file is left at $ORBALIND_BENCH_DAT (default /tmp/orbalind_bench_1000x1000.dat)
// so that bench/ascii_vs_numpy.sh can time another reader on the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "fake_window_system.h"
#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/program.h"

namespace {

std::string bench_file() {
    const char* path = std::getenv("ORBALIND_BENCH_DAT");
    return path ? path : "/tmp/orbalind_bench_1000x1000.dat";
}

struct scene_with_ripple {
    fake_window_system ws;
    scene_with_ripple() {
        install_window_system(&ws);
        HWND client = NULLHANDLE;
        create_main_window(WinInitialize(0), &client);
        ws.pump();
        ws.client_surface()->set_recording(false);
        ws.script_dialog(5000).press(5090);
        ws.script_dialog(4000).set_text(4001, "999").set_text(4002, "999").press(4018);
        ws.script_dialog(2000).press(2011);
        ws.menu_command(907);
        ws.menu_command(910);
        ws.pump();
    }
    ~scene_with_ripple() {
        WinDestroyWindow(ws.frame());
        install_window_system(nullptr);
    }
};

void write_million_points(benchmark::State& state) {
    scene_with_ripple s;
    std::string reason;
    for (auto _ : state) {
        const std::string text = write_ascii_models();
        if (!write_file_replacing(bench_file(), text, &reason)) state.SkipWithError(reason.c_str());
        s.ws.clear_histories();
    }
}
BENCHMARK(write_million_points)->Unit(benchmark::kMillisecond);

void read_million_points(benchmark::State& state) {
    scene_with_ripple s;
    {
        std::string reason;
        write_file_replacing(bench_file(), write_ascii_models(), &reason);
    }
    for (auto _ : state) {
        std::string text, reason;
        if (!read_whole_file(bench_file(), text, &reason)) state.SkipWithError(reason.c_str());
        text_stream in{text, 0};
        if (!read_ascii_blocks(in, &reason)) state.SkipWithError(reason.c_str());
        state.PauseTiming();
        release_model(ascii_models[0]);
        s.ws.clear_histories();
        state.ResumeTiming();
    }
}
BENCHMARK(read_million_points)->Unit(benchmark::kMillisecond);

}  // namespace
