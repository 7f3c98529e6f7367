// Writing and reading an ASCII model file of 1,000,000 points (Model7 on a
// 999 x 999 grid, so 1000 x 1000 points): the parsing alone (the words and numbers of
// the file read into an array of points, as numpy.loadtxt reads them), and the whole
// ASCII Input of the file, construction of the model included.
// The file is left at $ORBALIND_BENCH_DAT (default /tmp/orbalind_bench_1000x1000.dat)
// so that bench/ascii_vs_numpy.sh can time another reader on the same file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fake_window_system.h"
#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/model.h"
#include "model/text_stream.h"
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

// The file streamed from disk as the reader streams it, its header words read and its
// 3,000,000 coordinates parsed into one array; nothing is built.
void parse_million_points(benchmark::State& state) {
    scene_with_ripple s;
    {
        std::string reason;
        write_file_replacing(bench_file(), write_ascii_models(), &reason);
    }
    std::vector<float> xyz(3 * 1000 * 1000);
    for (auto _ : state) {
        std::string reason;
        input_file file;
        if (!open_regular_file(bench_file(), file, &reason)) state.SkipWithError(reason.c_str());
        text_stream in;
        stream_file(in, file);
        std::string_view word;
        for (int k = 0; k < 6; ++k) next_word(in, word);  // "id:" 0 "Name:" name "Color:" colour
        int64_t points_u = 0, points_v = 0;
        if (!next_integer(in, points_u) || !next_integer(in, points_v)) state.SkipWithError("no point counts");
        const size_t count = std::min(xyz.size(), size_t(3 * points_u * points_v));
        for (size_t k = 0; k < count; ++k)
            if (!next_real(in, xyz[k])) state.SkipWithError("a coordinate is missing");
        benchmark::DoNotOptimize(xyz.data());
    }
}
BENCHMARK(parse_million_points)->Unit(benchmark::kMillisecond);

void read_million_points(benchmark::State& state) {
    scene_with_ripple s;
    {
        std::string reason;
        write_file_replacing(bench_file(), write_ascii_models(), &reason);
    }
    // The whole ASCII Input of the file: reading, then building and projecting the model.
    for (auto _ : state) {
        std::string reason;
        if (read_ascii_file(bench_file(), &reason) != ascii_file_outcome::read) state.SkipWithError(reason.c_str());
        state.PauseTiming();
        release_model(ascii_models[0]);
        s.ws.clear_histories();
        state.ResumeTiming();
    }
}
BENCHMARK(read_million_points)->Unit(benchmark::kMillisecond);

}  // namespace
