// Every case of tests/data/golden/cases.txt rendered again by orbalind-render: the
// picture or model file must equal the recorded one byte for byte. The set covers every
// demo model in every view, with and without box, labels and axes, model files, SVG and
// model-file output, and lit pictures in both colourings and with smooth edges, so a
// change meant to keep the pictures shows any drift at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path golden_folder = fs::path(ORBALIND_TEST_DATA) / "golden";

struct golden_case {
    std::string name;  // the output file's name under expected/
    std::string options;
};

void PrintTo(const golden_case& c, std::ostream* out) { *out << c.name << ": " << c.options; }

std::vector<golden_case> read_cases() {
    std::vector<golden_case> cases;
    std::ifstream in(golden_folder / "cases.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t gap = line.find(' ');
        cases.push_back({line.substr(0, gap), gap == std::string::npos ? "" : line.substr(gap + 1)});
    }
    return cases;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const fs::path& p) {
    std::string q = "'";
    for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class golden_render : public testing::TestWithParam<golden_case> {};

TEST_P(golden_render, output_matches_the_recorded_file_byte_for_byte) {
    const golden_case& c = GetParam();
    const fs::path folder = fs::path(ORBALIND_RENDER_CLI_OUTPUT) / "golden";
    fs::create_directories(folder);
    const fs::path produced = folder / c.name;
    fs::remove(produced);
    const bool model_file = produced.extension() == ".dat";
    // The options are words of the table; input files are named relative to its folder.
    const std::string command = "cd " + quoted(golden_folder) + " && " + quoted(ORBALIND_RENDER) + " " + c.options +
                                " --size 320x240 " + (model_file ? "--write-dat " : "-o ") + quoted(produced);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::string expected = slurp(golden_folder / "expected" / c.name);
    ASSERT_FALSE(expected.empty()) << "no recorded file for " << c.name;
    const std::string got = slurp(produced);
    EXPECT_EQ(got.size(), expected.size()) << c.name;
    EXPECT_TRUE(got == expected) << c.name << " differs from its recorded file; the new one is " << produced;
}

std::string case_name(const testing::TestParamInfo<golden_case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(cases, golden_render, testing::ValuesIn(read_cases()), case_name);

}  // namespace
