// The label font's lookup: loading fontconfig's configuration and asking it for the
// face, as a run without a kept match does, against reading and checking the match a
// former run kept; and what keeping the match adds to the first run. Opening the font
// file, the same for all, is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/raster/font_cache.h"
#include "platform/raster/font_locate.h"

namespace {

// A cache folder of the benchmark's own, holding the match for the usual configuration,
// and removed at exit (its name outlives every static, so the exit handler may read it).
const std::string& kept_folder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orbalind-font-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        ::setenv("XDG_CACHE_HOME", pattern.c_str(), 1);
        timespec began{};
        clock_gettime(CLOCK_REALTIME, &began);
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (!save_font_cache(font_cache_folder(), config, {"Tms Rmn"}, began)) std::abort();
        FcConfigDestroy(config);
        const std::string* kept = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(kept_folder()); });
        return kept;
    }();
    return *folder;
}

void font_lookup_through_fontconfig(benchmark::State& state) {
    kept_folder();
    for (auto _ : state) {
        FcConfig* config = FcInitLoadConfigAndFonts();
        benchmark::DoNotOptimize(locate_font(config, "Tms Rmn"));
        FcConfigDestroy(config);
    }
}
BENCHMARK(font_lookup_through_fontconfig)->Unit(benchmark::kMicrosecond);

void font_lookup_kept(benchmark::State& state) {
    kept_folder();
    const std::string cache = font_cache_folder();
    for (auto _ : state) {
        auto answer = cached_font_location(cache, "Tms Rmn");
        if (!answer) state.SkipWithError("the kept match does not hold");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(font_lookup_kept)->Unit(benchmark::kMicrosecond);

void font_match_kept_for_the_next_run(benchmark::State& state) {
    kept_folder();
    timespec began{};
    clock_gettime(CLOCK_REALTIME, &began);
    began.tv_sec -= 60;  // as long before as a run's start, past the stamps' recency
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (auto _ : state)
        if (!save_font_cache(font_cache_folder(), config, {"Tms Rmn"}, began)) state.SkipWithError("not written");
    FcConfigDestroy(config);
}
BENCHMARK(font_match_kept_for_the_next_run)->Unit(benchmark::kMicrosecond);

}  // namespace
