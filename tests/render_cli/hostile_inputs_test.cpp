// orbalind-render given files that are no model files: pipes, devices, a huge file that
// goes wrong early, a model too big for memory. Each ends with status 2 and one line, soon,
// without reading more than it needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

struct measured_run {
    int status = -1;
    std::string err;
    double seconds = 0;
    double cpu_seconds = 0;
    long max_resident_kb = 0;
};

fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::path(ORBALIND_RENDER_CLI_OUTPUT) / ("hostile_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs orbalind-render with `args`, its standard error caught in `folder`, and measures
// the time to its end and its peak resident memory. `address_space`, when not 0, limits
// the run's address space to that many bytes.
measured_run run_measured(const fs::path& folder, const std::vector<std::string>& args, rlim_t address_space = 0) {
    const fs::path err = folder / "stderr";
    std::vector<std::string> words = {ORBALIND_RENDER};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        ::dup2(null_fd, 1);
        if (address_space != 0) {
            const rlimit limit{address_space, address_space};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    measured_run r;
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.max_resident_kb = usage.ru_maxrss;
    r.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::ifstream in(err);
    std::ostringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

void expect_refused_in_one_line(const measured_run& r, const std::string& message) {
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // The work done is bounded by processor time; the wall clock only has to show that
    // nothing waited, so it allows for a loaded machine and the sanitizers' start-up.
    EXPECT_LT(r.seconds, sanitized ? 10.0 : 2.0);
    // The sanitizers' own tables take more than the program does.
    if (!sanitized) {
        EXPECT_LT(r.cpu_seconds, 0.5);
        EXPECT_LT(r.max_resident_kb, 50 * 1024);
    }
}

TEST(render_cli_hostile, files_that_are_not_regular_are_refused_without_waiting) {
    const fs::path folder = fresh_folder("special");
    const fs::path fifo = folder / "pipe.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {fifo.string(), fifo.string() + ": is a named pipe, not a regular file"},
        {"/dev/zero", "/dev/zero: is a device, not a regular file"},
        {folder.string(), folder.string() + ": is a folder, not a regular file"},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        expect_refused_in_one_line(run_measured(folder, {"--input", input, "-o", (folder / "p.png").string()}), message);
        EXPECT_FALSE(fs::exists(folder / "p.png"));
    }
}

TEST(render_cli_hostile, a_huge_file_wrong_at_its_eighth_word_is_refused_at_once) {
    const fs::path folder = fresh_folder("huge");
    const fs::path file = folder / "huge.dat";
    // 2 GB of numbers, written as a sparse file: the text up to the fault, then a hole
    // that reads as zero bytes. The eighth word, the second point count, is no number.
    {
        std::ofstream(file) << "id: 0\nName: big\nColor: Red\n3 x3\n";
        const std::string row = "  1.000000   2.000000   3.000000\n";
        std::ofstream out(file, std::ios::app);
        for (int k = 0; k < 1000; ++k) out << row;
    }
    fs::resize_file(file, uint64_t{2} << 30);
    const measured_run r = run_measured(folder, {"--input", file.string(), "-o", (folder / "p.png").string()});
    fs::remove(file);
    expect_refused_in_one_line(r, file.string() + ": block 1, line 4: the point counts are not whole numbers");
    std::printf("2 GB file refused in %.3f s, %ld kB resident at most\n", r.seconds, r.max_resident_kb);
}

TEST(render_cli_hostile, a_model_too_big_for_memory_is_refused_with_its_size) {
    if (sanitized) {
        GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    }
    const fs::path folder = fresh_folder("big_model");
    const fs::path file = folder / "big.dat";
    // The counts fit the file (a sparse one of 2 GB), but not a 1 GB address space.
    std::ofstream(file) << "id: 0\nName: big\nColor: Red\n16384 16384\n";
    fs::resize_file(file, uint64_t{2} << 30);
    const measured_run r =
        run_measured(folder, {"--input", file.string(), "-o", (folder / "p.png").string()}, rlim_t{1} << 30);
    fs::remove(file);
    expect_refused_in_one_line(r, file.string() +
                                      ": block 1, line 4: not enough memory for a model of 16384 x 16384 points");
}

}  // namespace
