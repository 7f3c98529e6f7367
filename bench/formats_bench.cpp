// Timings of the surface formats: reading a 1000 x 1000 height map (the text file of
// ORBALIND_BENCH_CSV, about 9 MB, made by bench/formats_vs_numpy.sh) and a 1000 x 1000
// .npy of doubles, each parsed from memory and as the whole import; writing a 999 x 999
// model as binary STL and PLY, encoded only and written to a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/demo_surfaces.h"
#include "model/file_io.h"
#include "model/height_map_format.h"
#include "model/mesh_construction.h"
#include "model/model.h"
#include "model/npy_format.h"
#include "model/ply_format.h"
#include "model/stl_format.h"
#include "model/surface_formats.h"
#include "platform/null_window_system.h"
#include "platform/raster/palette.h"
#include "view/observer.h"
#include "view/projection.h"

namespace {

// One index picks the matching entry from demo_models, demo_generators and demo_colours, so the
// three must stay in step.
constexpr int ripple_slot = 6;

// Runs its set-up on the first call and returns at once afterwards, so benchmarks sharing the
// scene never initialise the model tables again under a model already built. The window system is
// static because its address stays installed after the return.
void start_scene() {
    static null_window_system ws;
    static bool ready = false;
    if (ready) return;
    install_window_system(&ws);
    init_models();
    set_default_observer();
    setup_world_axes();
    ready = true;
}

std::string csv_path() {
    const char* path = std::getenv("ORBALIND_BENCH_CSV");
    return path ? path : "/tmp/orbalind_bench_1000x1000.csv";
}

// Read once and kept, so callers that fetch it before their loop leave the disk out of the timing.
// A file that cannot be read ends the whole run, the other benchmarks included.
const std::string& csv_text() {
    static std::string text;
    if (text.empty() && !read_whole_file(csv_path(), text, nullptr)) {
        std::fprintf(stderr, "no height map at %s: run bench/formats_vs_numpy.sh\n", csv_path().c_str());
        std::exit(1);
    }
    return text;
}

// A (1000, 1000) array of doubles, version 1 header padded to 64 bytes.
const std::string& npy_bytes() {
    static std::string bytes;
    if (!bytes.empty()) return bytes;
    std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (1000, 1000), }";
    // The 10 bytes are the magic, version and length field, and the 1 is the newline added next.
    // Here the dictionary has 65 characters: 76 % 64 = 12, so 52 spaces follow and the data starts
    // at byte 128.
    header.append(64 - (10 + header.size() + 1) % 64, ' ');
    header += '\n';
    // The explicit length 8 keeps the zero version byte, where a plain C string would end.
    bytes = std::string("\x93NUMPY\x01\x00", 8);
    // Header length as two bytes, low byte first: 118, then 0. The fixed high byte holds only
    // while the header stays under 256 bytes.
    bytes += static_cast<char>(header.size());
    bytes += '\0';
    bytes += header;
    for (int k = 0; k < 1000 * 1000; ++k) {
        // Values run from -0.3 to 0.676. As 977 does not divide 1000, each row starts 23 steps
        // further into the cycle than the one before.
        const double v = 0.001 * (k % 977) - 0.3;
        // Copies the double as the host stores it, which matches '<f8' on a little-endian machine.
        bytes.append(reinterpret_cast<const char*>(&v), 8);
    }
    return bytes;
}

// Empties the slots in use so that imports do not pile up from one iteration to the next; the demo
// models are left alone.
void release_file_models() {
    for (model& m : ascii_models)
        if (m.in_use == 1) release_model(m);
}

void parse_height_map_1000(benchmark::State& state) {
    const std::string& text = csv_text();
    for (auto _ : state) {
        // A fresh grid per iteration, so its allocation and release are part of the measured time.
        imported_grid g;
        if (!read_height_map(text, g, nullptr)) state.SkipWithError("the height map does not read");
        benchmark::DoNotOptimize(g.z.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(parse_height_map_1000)->Unit(benchmark::kMillisecond);

void parse_npy_1000(benchmark::State& state) {
    const std::string& bytes = npy_bytes();
    for (auto _ : state) {
        imported_grid g;
        if (!read_npy(bytes, g, nullptr)) state.SkipWithError("the array does not read");
        benchmark::DoNotOptimize(g.z.data());
    }
}
BENCHMARK(parse_npy_1000)->Unit(benchmark::kMillisecond);

// The whole import: the file read, parsed, and built as a model with its line table.
void import_file_1000(benchmark::State& state, const std::string& path) {
    start_scene();
    for (auto _ : state) {
        std::string problem;
        if (!import_surface_file(path, &problem)) state.SkipWithError(problem.c_str());
        // Releasing the model is kept out of the import's time.
        state.PauseTiming();
        release_file_models();
        state.ResumeTiming();
    }
}
void import_height_map_1000(benchmark::State& state) { import_file_1000(state, csv_path()); }
BENCHMARK(import_height_map_1000)->Unit(benchmark::kMillisecond);
void import_npy_1000(benchmark::State& state) {
    // A static initialiser writes the file once, however often the library calls this function
    // while choosing its iteration count.
    static const std::string path = [] {
        const std::string p = "/tmp/orbalind_bench_1000x1000.npy";
        write_file_replacing(p, npy_bytes(), nullptr);
        return p;
    }();
    import_file_1000(state, path);
}
BENCHMARK(import_npy_1000)->Unit(benchmark::kMillisecond);

// Builds the model on the first call and hands out the same list afterwards. The list holds a
// pointer into demo_models, so that slot must not be released while the write benchmarks run.
const std::vector<named_model>& ripple_999() {
    static std::vector<named_model> models;
    if (!models.empty()) return models;
    start_scene();
    model& m = demo_models[ripple_slot];
    m.patches[0] = patch{demo_u_min, demo_u_max, demo_v_min, demo_v_max, demo_generators[ripple_slot]};
    // Counts cells, not points: 999 each way gives 1000 x 1000 points. Patch, grid and colour are
    // set before construct_model, which builds from them.
    first_body(m).nu = first_body(m).nv = 999;
    first_proj(m).colour = demo_colours[ripple_slot];
    construct_model(ripple_slot);
    models.push_back({&m, "Demo#1"});
    return models;
}

// Drops the top byte of the palette pixel, leaving 24 bits of colour: 0xFF102030 becomes 0x102030.
uint32_t rgb(LONG colour) { return palette_pixel(colour) & 0xFFFFFF; }

// Encode is any callable taking the model list and returning the file's bytes. The model is
// fetched before the loop, so its construction is not timed; with to_file false the path is
// ignored.
template <typename Encode>
void write_999(benchmark::State& state, Encode encode, const char* path, bool to_file) {
    const std::vector<named_model>& models = ripple_999();
    for (auto _ : state) {
        const std::string bytes = encode(models);
        if (to_file && !write_file_replacing(path, bytes, nullptr)) state.SkipWithError("cannot write");
        benchmark::DoNotOptimize(bytes.data());
    }
}
void encode_stl_999(benchmark::State& s) { write_999(s, write_stl, "", false); }
// The lambda supplies the colour function, since write_999 passes the models alone.
void encode_ply_999(benchmark::State& s) { write_999(s, [](const auto& m) { return write_ply(m, rgb); }, "", false); }
void write_stl_999(benchmark::State& s) { write_999(s, write_stl, "/tmp/orbalind_bench.stl", true); }
void write_ply_999(benchmark::State& s) {
    write_999(s, [](const auto& m) { return write_ply(m, rgb); }, "/tmp/orbalind_bench.ply", true);
}
BENCHMARK(encode_stl_999)->Unit(benchmark::kMillisecond);
BENCHMARK(encode_ply_999)->Unit(benchmark::kMillisecond);
BENCHMARK(write_stl_999)->Unit(benchmark::kMillisecond);
BENCHMARK(write_ply_999)->Unit(benchmark::kMillisecond);

}  // namespace
