/*
 * Saves the window's picture through the scripted file dialog and reads the file back to compare
 * it with the window's raster. The fixture first draws a covered 12 x 12 model, so each test
 * starts from a finished picture and an empty folder. Failures are looked for in two places: the
 * message boxes shown and what is left on disk.
 */
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "platform/pm.h"
#include "shell/commands.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pixels of a PNG file as 0xFFRRGGBB words, top row first; empty when unreadable.
std::vector<uint32_t> decode_png(const fs::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Must be set between the two read calls, since it tells libpng what to convert to. The bytes
    // B, G, R, A form 0xAARRGGBB on a little-endian machine: 33 22 11 FF reads as 0xFF112233.
    image.format = PNG_FORMAT_BGRA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // A row stride of 0 means tightly packed rows, which matches the size of the vector. On
    // failure the result is empty although width and height are already filled in.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

class picture_test : public command_test {
protected:
    void SetUp() override {
        command_test::SetUp();
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        folder = fs::path(ORBALIND_TEST_OUTPUT) / ("picture_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        build_demo(2, 12, 12);
        command(IDM_SELECT_ALL);
        command(IDM_COVERING_SURFACES);
        command(IDM_REDRAW);
    }
    void TearDown() override {
        fs::remove_all(folder);
        command_test::TearDown();
    }
    void save(const std::string& path) {
        // The answer is queued first because the command opens the dialog and consumes it before
        // returning.
        ws.script_file_dialog(path);
        command(IDM_SAVE_PICTURE);
    }
    fs::path folder;
};

TEST_F(picture_test, png_holds_the_window_picture_pixel_for_pixel) {
    const fs::path file = folder / "sphere.png";
    save(file.string());
    // The text after << is evaluated only when the assertion fails, so indexing the first box is
    // valid there.
    ASSERT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = decode_png(file, width, height);
    ASSERT_EQ(width, raster().width());
    ASSERT_EQ(height, raster().height());
    EXPECT_TRUE(pixels == raster().buffer()) << "the file differs from the window";
    ASSERT_EQ(ws.file_dialogs().size(), 1u);
    EXPECT_EQ(ws.file_dialogs()[0].title, "Save picture.");
    EXPECT_EQ(ws.file_dialogs()[0].ok_button, "Save");
}

TEST_F(picture_test, svg_name_gives_a_vector_document_of_the_same_scene) {
    // The upper-case extension checks that the format is chosen without regard to case.
    const fs::path file = folder / "sphere.SVG";
    const std::vector<uint32_t> before = raster().buffer();
    save(file.string());
    ASSERT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
    const std::string svg = read_text(file);
    // rfind from position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(ws.client_cx()) + " " + std::to_string(ws.client_cy())),
              std::string::npos);
    size_t paths = 0;
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
    EXPECT_GE(paths, 144u) << "every cell of the 12 x 12 sphere is a figure of the document";
    EXPECT_TRUE(raster().buffer() == before) << "the window's picture is left as it was";
}

TEST_F(picture_test, name_without_extension_is_saved_as_png) {
    save((folder / "pic").string());
    ASSERT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
    EXPECT_FALSE(fs::exists(folder / "pic"));
    int width = 0, height = 0;
    // An unreadable file decodes to no pixels, so equal sizes also prove that a real PNG was
    // written.
    EXPECT_EQ(decode_png(folder / "pic.png", width, height).size(), raster().buffer().size());
    ASSERT_EQ(ws.file_dialogs().size(), 1u);
    const std::string& initial = ws.file_dialogs()[0].initial_name;
    // The name must have at least five characters; with fewer the subtraction wraps round and
    // substr throws.
    EXPECT_EQ(initial.substr(initial.size() - 5), "*.png") << initial;
}

TEST_F(picture_test, cancelled_dialog_writes_nothing) {
    ws.script_file_dialog().cancel();
    command(IDM_SAVE_PICTURE);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(ws.message_boxes().empty());
}

TEST_F(picture_test, failed_save_names_the_file_and_keeps_the_old_one) {
    const fs::path missing = folder / "no_such_folder" / "p.png";
    save(missing.string());
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_NE(ws.message_boxes()[0].text.find(missing.string()), std::string::npos);
    EXPECT_EQ(ws.message_boxes()[0].style, MB_OKCANCEL | MB_CRITICAL);

    // A file-size limit stands for a full disk.
    const fs::path target = folder / "old.png";
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the limit applies.
    std::ofstream(target) << "old picture";
    // By default this signal ends the process. Ignored, it lets the write fail with an error the
    // save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process can raise it again up to the
    // unchanged hard limit.
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    save(target.string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit holds for the whole process, so it is lifted before any assertion can leave the
    // test.
    ASSERT_EQ(ws.message_boxes().size(), 2u);
    EXPECT_NE(ws.message_boxes()[1].text.find(target.string()), std::string::npos);
    EXPECT_EQ(read_text(target), "old picture");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    // The one file is old.png; the first failed save must not have created its folder either.
    EXPECT_EQ(files, 1u) << "no temporary file is left";
}

}  // namespace
