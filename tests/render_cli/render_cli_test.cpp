// orbalind-render run as a user runs it: its pictures against the viewer's own picture of
// the same scene, built through the viewer's menus and dialogs; bad invocations; model
// files; the help text; well-formed SVG.
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/png_file.h"
#include "platform/raster/raster_surface.h"
#include "shell_fixture.h"
#include "resources/resource_ids.h"

namespace {

namespace fs = std::filesystem;

// What one finished command leaves behind: its exit code and all it wrote to its two streams. A
// status of -1 stands for a command that did not exit normally, which no exit code can be confused
// with, since those run from 0 to 255.
struct run_result {
    int status = -1;
    std::string out, err;
};

// Reads in binary, so that pictures can be compared byte for byte. A file that cannot be opened
// gives an empty string and no error, which is why callers check for emptiness before they
// compare.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh, empty folder for one test's files.
fs::path fresh_folder(const std::string& name) {
    // The name is all that keeps one test's files from another's. Two tests sharing a name would
    // delete each other's output, so each needs its own.
    const fs::path folder = fs::path(ORBALIND_RENDER_CLI_OUTPUT) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Makes one shell word of any text, empty text included. Nothing is special to the shell inside
// single quotes except the quote itself, so that one is written by closing the quotes, adding an
// escaped quote and opening them again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `command` through the shell with its standard output and error caught.
run_result run_command(const std::string& command) {
    // The cases run as parallel processes: each keeps its streams in a folder of its own.
    static int runs = 0;
    // The process id separates parallel test processes, and the counter separates the runs within
    // one process.
    const fs::path folder = fs::path(ORBALIND_RENDER_CLI_OUTPUT) / "streams" /
                            (std::to_string(::getpid()) + "_" + std::to_string(++runs));
    fs::create_directories(folder);
    const fs::path out = folder / "stdout", err = folder / "stderr";
    // The redirections go at the end of the line, so `command` should be a single simple command;
    // in a sequence they would catch the last one only. Variable assignments may stand in front of
    // it, as the thread and font cache tests have them.
    const std::string line = command + " >" + shell_quoted(out.string()) + " 2>" + shell_quoted(err.string());
    // The result is a wait status, not an exit code, and has to be unpacked with the wait macros
    // before it is compared with 0 or 2.
    const int raw = std::system(line.c_str());
    run_result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    // Both streams are in memory by now, so the folder can go. Anything a test wants to keep must
    // be written elsewhere.
    fs::remove_all(folder);
    return r;
}

// Quotes each argument by itself, so that spaces, braces or quotes in a path reach the renderer
// unchanged and as one argument. A variable assignment cannot be passed this way, because it would
// come after the program name; such commands are built by hand and given to run_command.
run_result run_render(const std::vector<std::string>& args) {
    std::string command = shell_quoted(ORBALIND_RENDER);
    for (const std::string& a : args) {
        command += ' ';
        command += shell_quoted(a);
    }
    return run_command(command);
}

// The picture of a PNG file as 0xFFRRGGBB pixels, top row first; empty when it cannot be read.
std::vector<uint32_t> read_png(const fs::path& path, int& width, int& height) {
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // This must follow the begin call, which fills in the format of the file. Setting it here asks
    // the finishing call to convert whatever the file holds to four bytes a pixel, the size of one
    // uint32_t.
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // One word for each pixel and no padding between rows, which matches the row stride of 0
    // passed below. Widening the width first keeps the product from being computed in int.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // On this failure the width and height are already set, so an empty result, not the size,
    // tells the caller that reading failed.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

// ---- The viewer's picture ---------------------------------------------------

constexpr int picture_width = 800, picture_height = 600;

// The viewer's main window on the fake window system, of the renderer's picture size.
class viewer_picture : public shell_fixture {
protected:
    // The client area has to be as large as the picture asked for with --size, or the two could
    // not be compared pixel by pixel.
    void configure(fake_window_system& fake) override { fake.set_client_size(picture_width, picture_height); }

    void command(USHORT id) {
        ws.menu_command(id);
        ws.pump();
    }
    // A demo model through its menu item, every dialog confirmed as it opens.
    void choose_demo_model(int n, bool first) {
        // The answers are laid down before the menu command, because the dialogs open while that
        // command is carried out. The eye dialog is answered for the first model only.
        ws.script_dialog(DLG_REGION).press(ID_REGION_OK);
        ws.script_dialog(DLG_MESH).press(ID_MESH_OK);
        if (first) ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
        // Menu items of the demo models are numbered from 901, so model 3 is command 903.
        command(static_cast<USHORT>(900 + n));
    }
};

// One scene described twice: `args` for the renderer, `models` and `commands` for the viewer. A
// change to one description needs the matching change to the other, or the pictures differ for no
// fault of the drawing code.
struct scene_case {
    const char* name;
    std::vector<std::string> args;  // of the renderer, before -o
    std::vector<int> models;        // demo models chosen in the viewer, in this order
    std::vector<USHORT> commands;   // then "Select All" and these menu commands
};

// GoogleTest finds this by argument-dependent lookup and shows the scene's name in its messages in
// place of the bytes of the structure.
void PrintTo(const scene_case& c, std::ostream* os) { *os << c.name; }

class same_picture_as_viewer : public viewer_picture, public ::testing::WithParamInterface<scene_case> {};

// Draws the scene in this process through the menus, then has the renderer draw it in a process of
// its own, and compares the decoded PNG with the viewer's pixel buffer. No tolerance is allowed:
// one differing pixel fails the case.
TEST_P(same_picture_as_viewer, renderer_png_has_the_pixels_of_the_viewer) {
    const scene_case& c = GetParam();
    bool first = true;
    for (int n : c.models) {
        choose_demo_model(n, first);
        first = false;
    }
    command(IDM_SELECT_ALL);  // Select All, which redraws
    for (USHORT id : c.commands) command(id);
    const raster_surface& viewer = raster();

    // The scene's name is also its folder name, so it must be unique and usable in a path.
    const fs::path png = fresh_folder(c.name) / "picture.png";
    std::vector<std::string> args = c.args;
    for (const std::string& a : {std::string("--size"), std::to_string(picture_width) + "x" + std::to_string(picture_height),
                                 std::string("-o"), png.string()})
        args.push_back(a);
    const run_result r = run_render(args);
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = read_png(png, w, h);
    // Width, height and pixel count are asserted first, because the loop below indexes both
    // buffers with one counter. An unreadable PNG also stops here, with a size of 0 x 0 or an
    // empty vector.
    ASSERT_EQ(w, viewer.width());
    ASSERT_EQ(h, viewer.height());
    ASSERT_EQ(pixels.size(), viewer.buffer().size());
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        differing += pixels[i] != viewer.buffer()[i] ? 1 : 0;
        // Counts pixels other than opaque black. Two blank pictures would agree perfectly, so the
        // comparison counts only if more than 1000 of the 480000 pixels are lit.
        lit += pixels[i] != 0xFF000000 ? 1 : 0;
    }
    // The renderer's PNG is in this folder already, so after a mismatch both pictures can be
    // looked at side by side until the next run empties it.
    if (differing != 0) write_png(viewer, (png.parent_path() / "viewer.png").string(), nullptr);
    EXPECT_EQ(differing, 0u) << "pixels differ from the viewer's picture; it is kept beside " << png;
    EXPECT_GT(lit, 1000u) << "the picture is nearly black, so the comparison shows little";
}

// Each row holds the name, the renderer's options, the demo models and the menu commands, in that
// order. The options and the commands must lead to the same picture; in the last row, for example,
// the two --no-...-axes options are matched by the two coordinate commands.
const scene_case viewer_scenes[] = {
    {"covered_sphere", {"--model", "3", "--view", "covered"}, {3}, {IDM_COVERING_SURFACES, IDM_REDRAW}},
    {"hidden_ripple_with_labelled_box", {"--model", "7", "--view", "hidden", "--box", "wire", "--labels"}, {7},
     {IDM_HIDE_HIDDEN_LINES, IDM_BOUNDING_WIRE_BOX, IDM_NUMERICAL_COORD, IDM_REDRAW}},
    {"contour_of_ring_and_shell_on_solid_box", {"--model", "4", "--model", "5", "--view", "contour", "--box", "solid"},
     {4, 5}, {IDM_SOLID_COORDINATE, IDM_VISUAL_BOUND}},
    {"wire_cylinder_without_axes", {"--model", "2", "--no-body-axes", "--no-world-axes"}, {2}, {IDM_BODY_COORDINATE, IDM_WORLD_COORDINATE, IDM_REDRAW}},
};

// The scene names become part of the test names, so they may hold only letters, digits and
// underscores, and no two may be equal.
INSTANTIATE_TEST_SUITE_P(scenes, same_picture_as_viewer, ::testing::ValuesIn(viewer_scenes),
                         [](const ::testing::TestParamInfo<scene_case>& info) { return std::string(info.param.name); });

// ---- Bad invocations --------------------------------------------------------

struct bad_case {
    // Labels the failure messages and, after "bad_", names the case's output folder.
    const char* name;
    std::vector<std::string> args;  // {out}: the case's output folder, {in}: the input folder
    std::string message;            // part of the one line on standard error
};

// Puts the real folders in place of the tokens, in arguments and expected messages alike. Each
// search starts again from the front until the token is gone, so a folder path must not contain
// the token itself.
std::string substituted(std::string s, const fs::path& out, const fs::path& in) {
    for (const auto& [token, path] : {std::pair<std::string, fs::path>{"{out}", out}, {"{in}", in}})
        for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), path.string());
    return s;
}

TEST(render_cli, bad_invocations_end_with_status_2_one_line_and_nothing_written) {
    // The inputs have a folder apart from the outputs, since each output folder is later required
    // to be empty. No case may be called "inputs": its output folder would be this one. In
    // short.dat the fourth line promises 2 x 2 points but only two and a part follow, and the
    // error is expected to point at that fourth line.
    const fs::path in = fresh_folder("bad_inputs");
    // A model whose second point row stops in the middle.
    std::ofstream(in / "short.dat") << "id: 0\nName: cut\nColor: Red\n2 2\n0 0 0\n1 0 0\n0 1\n";
    std::ofstream(in / "empty.dat") << "";
    // Where a range is checked, the values lie just outside it: models 0 and 8 for 1 to 7, grids
    // of 1 and 1000 for 2 to 999. Some messages are given only in part, as the check looks for
    // them anywhere in the error text.
    const bad_case cases[] = {
        {"unknown_option", {"--colour", "red", "--model", "1"}, "unknown option --colour"},
        {"model_0", {"--model", "0"}, "--model needs a number from 1 to 7, not \"0\""},
        {"model_8", {"--model", "8"}, "--model needs a number from 1 to 7, not \"8\""},
        {"grid_of_1", {"--model", "1", "--grid", "1,20"}, "--grid needs NU,NV, two whole numbers from 2 to 999, not \"1,20\""},
        {"grid_of_1000", {"--model", "1", "--grid", "1000,1000"}, "not \"1000,1000\""},
        {"missing_file", {"--input", "{in}/none.dat"}, "cannot read {in}/none.dat: No such file or directory"},
        {"malformed_file", {"--input", "{in}/short.dat"}, "{in}/short.dat: block 1, line 4: "},
        {"file_without_models", {"--input", "{in}/empty.dat"}, "{in}/empty.dat: the file holds no model"},
        {"output_in_a_missing_folder", {"--model", "1", "-o", "{out}/none/picture.png"}, "the folder {out}/none does not exist"},
        {"picture_of_unknown_format", {"--model", "1", "-o", "{out}/picture.jpg"}, "ending in .png or .svg"},
        {"viewing_angle_of_90", {"--model", "1", "--eye", "90,30,70,150"}, "between 0 and 90 degrees"},
        {"nothing_to_draw", {}, "nothing to draw"},
        {"option_without_its_value", {"--model", "1", "--view"}, "--view needs a value"},
        {"no_threads", {"--model", "1", "--threads", "0"}, "--threads needs a whole number from 1 to 256, not \"0\""},
        {"threads_not_a_number", {"--model", "1", "--threads", "4x"}, "not \"4x\""},
    };
    for (const bad_case& c : cases) {
        const fs::path out = fresh_folder(std::string("bad_") + c.name);
        // Both outputs are asked for first, so that "nothing written" covers both; a case's
        // own -o comes later and wins.
        std::vector<std::string> args = {"-o", (out / "picture.png").string(), "--write-dat",
                                         (out / "models.dat").string()};
        // Appended after the two default outputs, so the case without arguments still asks for
        // output and fails only for want of something to draw.
        for (const std::string& a : c.args) args.push_back(substituted(a, out, in));

        const run_result r = run_render(args);
        EXPECT_EQ(r.status, 2) << c.name;
        const std::string expected = "orbalind-render: ";
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.err.rfind(expected, 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(substituted(c.message, out, in)), std::string::npos) << c.name << ": " << r.err;
        // Exactly one newline means one complete line, with no usage text or second message after
        // it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_TRUE(fs::is_empty(out)) << c.name << ": something was written";
    }
}

// ---- Threads ----------------------------------------------------------------

// The same scenes drawn with 1, 2, 3 and 8 threads give the same file, byte for byte;
// ORBALIND_THREADS sets the count as --threads does.
TEST(render_cli, pictures_are_the_same_for_any_thread_count) {
    const fs::path folder = fresh_folder("threads");
    const std::vector<std::vector<std::string>> scenes = {
        {"--model", "7", "--grid", "300,300", "--view", "covered", "--size", "640x480"},
        {"--model", "3", "--grid", "90,90", "--view", "covered", "--box", "solid", "--labels"},
        {"--model", "7", "--grid", "120,200", "--view", "hidden", "--eye", "35,10,60,120", "--size", "500x700"},
        {"--model", "6", "--model", "2", "--grid", "150,150", "--view", "wire", "--box", "wire"},
        {"--model", "5", "--grid", "200,200", "--view", "contour", "--size", "1024x64"},
        {"--model", "7", "--grid", "300,300", "--view", "shaded", "--size", "640x480"},
        {"--model", "3", "--grid", "200,120", "--view", "shaded", "--colours", "height", "--box", "wire"},
    };
    for (size_t k = 0; k < scenes.size(); ++k) {
        // Holds the file drawn with one thread, which comes first in the list and so is the
        // reference for the other counts and for the environment variable.
        std::string first;
        for (const char* threads : {"1", "2", "3", "8"}) {
            const fs::path out = folder / ("scene" + std::to_string(k) + "_" + threads + ".png");
            std::vector<std::string> args = scenes[k];
            args.insert(args.end(), {"--threads", threads, "-o", out.string()});
            const run_result r = run_render(args);
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string picture = slurp(out);
            ASSERT_FALSE(picture.empty());
            if (first.empty()) first = picture;
            // Comparing inside EXPECT_TRUE keeps the bytes of two PNG files out of the failure
            // message.
            EXPECT_TRUE(picture == first) << "scene " << k << " with " << threads << " threads";
        }
        const fs::path out = folder / ("scene" + std::to_string(k) + "_env.png");
        // The assignment has to stand unquoted before the program for the shell to take it as one.
        // Five is a count the loop above does not use, and no --threads is given, so the variable
        // alone asks for it.
        std::string command = "ORBALIND_THREADS=5 " + shell_quoted(ORBALIND_RENDER);
        for (const std::string& a : scenes[k]) command += " " + shell_quoted(a);
        ASSERT_EQ(run_command(command + " -o " + shell_quoted(out.string())).status, 0);
        EXPECT_TRUE(slurp(out) == first) << "scene " << k << " with ORBALIND_THREADS=5";
    }
}

// The label font is found through the match a former run kept in the cache folder: the
// picture is the same from a cold cache, a warm one and a damaged one.
TEST(render_cli, labels_are_the_same_from_a_cold_a_warm_and_a_damaged_font_cache) {
    const fs::path folder = fresh_folder("font_cache");
    // A cache folder inside the test's own keeps the run independent of the user's real cache and
    // leaves that one untouched.
    const fs::path cache_home = folder / "cache";
    const fs::path kept = cache_home / "orbalind" / "font-matches-orbalind-render";
    for (const char* format : {"png", "svg"}) {
        // Each format starts again without a cache, so the first state is cold for the SVG as well
        // as for the PNG.
        fs::remove_all(cache_home);
        std::string first;
        // The order matters: the warm run reads what the cold run kept, and the damaged run needs
        // that file's folder to exist before it can overwrite the file.
        for (const char* state : {"cold", "warm", "damaged"}) {
            if (std::string(state) == "damaged") {
                // Truncating overwrites the file in place, so damaging it does not itself give a
                // new inode. The stream closes at the end of this block, before the renderer
                // starts.
                std::ofstream damaged(kept, std::ios::binary | std::ios::trunc);
                damaged << "orbalind font matches 1\nface =Tms%20Rmn =/nonexistent.otf 0 1 absent\n";
            }
            const fs::path out = folder / (std::string(state) + "." + format);
            const std::string command = "XDG_CACHE_HOME=" + shell_quoted(cache_home.string()) + " " +
                                        shell_quoted(ORBALIND_RENDER) +
                                        " --model 7 --grid 30,30 --view hidden --box wire --labels -o " +
                                        shell_quoted(out.string());
            // Zeroed because the call below fails while the cache is cold; the inode number then
            // stays 0 and the new file counts as rewritten.
            struct stat before {};
            ::stat(kept.c_str(), &before);
            const run_result r = run_command(command);
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_TRUE(fs::is_regular_file(kept)) << state;
            // A run that had to ask fontconfig writes the file anew, under a new inode.
            struct stat after {};
            ::stat(kept.c_str(), &after);
            const bool rewritten = after.st_ino != before.st_ino;
            // Cold and damaged caches must be written anew and a warm one left alone. This shows
            // that the warm run really used the kept match, which equal pictures alone would not
            // prove.
            EXPECT_EQ(rewritten, std::string(state) != "warm") << "from a " << state << " cache";
            const std::string picture = slurp(out);
            ASSERT_FALSE(picture.empty());
            if (first.empty()) first = picture;
            EXPECT_TRUE(picture == first) << format << " from a " << state << " cache";
        }
    }
}

// ---- Model files ------------------------------------------------------------

size_t count_of(const std::string& text, const std::string& word) {
    size_t n = 0;
    // Moves on by one character after each find, so overlapping occurrences would be counted too.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(render_cli, a_second_file_with_the_same_record_numbers_takes_free_records) {
    const fs::path folder = fresh_folder("same_records");
    const std::string one = (folder / "one.dat").string(), both = (folder / "both.dat").string();
    // A 4,4 grid keeps the file small; what matters is that it holds two models with record
    // numbers of their own.
    ASSERT_EQ(run_render({"--model", "3", "--model", "7", "--grid", "4,4", "--write-dat", one}).status, 0);
    const std::string written = slurp(one);
    ASSERT_EQ(count_of(written, "Name:"), 2u) << written;

    // Reading one file twice makes every record number of the second reading clash with one
    // already taken.
    const run_result r = run_render({"--input", one, "--input", one, "--write-dat", both});
    ASSERT_EQ(r.status, 0) << r.err;
    // Four names show that no model replaced another. The comparison after that takes the text of
    // the first file up to its last "end" and expects the new file to begin with exactly the same
    // text, so the first two models keep their order, numbers and points.
    const std::string twice = slurp(both);
    EXPECT_EQ(count_of(twice, "Name:"), 4u) << twice;
    // The four models, read back, give the points they were written with.
    EXPECT_EQ(twice.substr(0, written.rfind("end")), written.substr(0, written.rfind("end")));
}

// ---- Help -------------------------------------------------------------------

TEST(render_cli, help_names_every_option) {
    const run_result r = run_render({"--help"});
    ASSERT_EQ(r.status, 0);
    // The options are looked for together with their placeholders, so a changed placeholder in the
    // help text fails here as well as a missing option.
    for (const char* option : {"--model N", "--input FILE", "--export FILE", "--obj-triangles", "--region UMIN,UMAX,VMIN,VMAX", "--grid NU,NV",
                               "--eye ANGLE,PHI,THETA,DIST", "--view wire|hidden|covered|contour|shaded",
                               "--colours model|height", "--colour-map viridis|cividis|grey", "--smooth", "--box wire|solid",
                               "--labels", "--no-body-axes", "--no-world-axes", "--size WxH", "--threads N", "--write-dat OUT.dat",
                               "-o OUT.png|OUT.svg", "--help"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// ---- SVG --------------------------------------------------------------------

TEST(render_cli, svg_pictures_are_well_formed_xml) {
    const fs::path folder = fresh_folder("svg_xml");
    const std::vector<std::vector<std::string>> scenes = {
        {"--model", "5", "--view", "contour", "--box", "wire", "--labels"},
        {"--model", "1", "--model", "6", "--view", "hidden", "--box", "solid", "--labels"},
    };
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string svg = (folder / ("scene" + std::to_string(i) + ".svg")).string();
        std::vector<std::string> args = scenes[i];
        args.insert(args.end(), {"-o", svg});
        ASSERT_EQ(run_render(args).status, 0);
        // Needs xmllint on the path; without it the shell returns 127 and the check below fails.
        // With --noout it only parses, and its complaints arrive on standard error.
        const run_result lint = run_command("xmllint --noout " + shell_quoted(svg));
        EXPECT_EQ(lint.status, 0) << lint.err;
        // Labels have to be text elements, not outlines. Every scene in the list therefore needs
        // --labels.
        EXPECT_NE(slurp(svg).find("<text"), std::string::npos) << "the labels are missing";
    }
}

}  // namespace
