// The start of every test executable: each process gets a cache folder of its own, made
// fresh and removed at the end, so that no test reads or writes the user's real cache
// (the label font's matches are kept there) and every run starts from the same state.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string cache_folder;
pid_t owner = 0;

// Also on exit() from a test of the program's exit paths; not in a forked child, which
// would take the folder from under its parent.
void remove_cache_folder() {
    if (::getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(cache_folder, ignored);
}

// A death test run again as a child process of the executable keeps its parent's folder.
bool death_test_child(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with("--gtest_internal_run_death_test")) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (death_test_child(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orbalind-test-cache-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    cache_folder = pattern;
    owner = ::getpid();
    std::atexit(remove_cache_folder);
    ::setenv("XDG_CACHE_HOME", cache_folder.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
