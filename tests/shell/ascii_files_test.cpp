/*
 * Drives saving and loading of models as text files through menu commands and scripted dialogs,
 * then checks the model records, the message boxes and the bytes on disk. The fixture gives its
 * tests a folder of their own and two steps, save and load, which queue the dialog answers before
 * sending the command that uses them. Demo models are the source of the saves and loads land in
 * ascii_models, so written and read geometry can be compared. A derived fixture adds the checks
 * for a save that must fail and keep the old file.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/file_commands.h"
#include "shell/shell_flags.h"

namespace fs = std::filesystem;

namespace {

// First line of the box for a refused load. The tests append a newline, the file's path, another
// newline and the reason.
constexpr const char* input_error = "Input file error.";

// Reads the file byte for byte. A file that cannot be opened gives an empty string, so a
// comparison with expected text fails instead of throwing.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns a copy, so the points stay usable after the model is cleared. The round trip takes them
// before Clear All and compares them after the load.
std::vector<dot> dots_of(const model& m) {
    const body& b = first_body(m);
    return std::vector<dot>(b.dots.begin(), b.dots.end());
}

class ascii_file_test : public command_test {
protected:
    // The base set-up runs before the folder is made and the base tear-down after it is removed.
    void SetUp() override {
        command_test::SetUp();
        // The process id and the test's name keep folders apart when several test processes run at
        // once.
        folder = fs::path(ORBALIND_TEST_OUTPUT) / ("ascii_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run can leave a folder behind, and process ids come round again, so old
        // contents are removed first.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The error_code overloads keep a failed clean-up from throwing out of the tear-down.
        std::error_code ignored;
        // One test takes write permission away from the folder. Without it an ordinary user cannot
        // delete the entries inside, so it is restored before the removal.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
        command_test::TearDown();
    }
    // Needs an active model, since without one the command stops at a message box before any file
    // dialog opens. The path is queued first because command() also pumps the messages.
    void save(const fs::path& path) {
        ws.script_file_dialog(path.string());
        command(IDM_ASCII_OUTPUT);
    }
    void load(const fs::path& path) {
        // The eye and screen answer is queued only while the flag is 0, the same rule build_demo
        // follows; otherwise the file name is the only answer needed.
        if (shell.eye_screen_set == 0) ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
        ws.script_file_dialog(path.string());
        command(IDM_ASCII_INPUT);
    }
    // Message boxes that report an input error, whatever their file and reason.
    size_t input_error_boxes() const {
        size_t n = 0;
        // rfind with start 0 can match only at the beginning, so this tests for a prefix. The
        // added newline makes the whole first line match.
        for (const message_box_record& box : ws.message_boxes())
            n += box.text.rfind(std::string(input_error) + "\n", 0) == 0 ? 1 : 0;
        return n;
    }
    fs::path folder;
};

// Each demo slot is built, saved, cleared and loaded again. Points, axes and colour are copied
// before the clear, because they are compared with the loaded model after the original is gone.
TEST_F(ascii_file_test, every_demo_surface_reads_back_as_written) {
    for (int k = 0; k < demo_slot_count; ++k) {
        SCOPED_TRACE("Model" + std::to_string(k + 1));
        build_demo(k, 5, 3);
        demo_models[k].active = 1;
        const std::vector<dot> written = dots_of(demo_models[k]);
        axis_segment axes[3];
        for (int a = 0; a < 3; ++a) axes[a] = first_body(demo_models[k]).axes[a];
        const int32_t colour = first_proj(demo_models[k]).colour;
        const fs::path file = folder / ("model" + std::to_string(k + 1) + ".dat");
        save(file);
        command(IDM_CLEAR_ALL);
        load(file);
        // Blocks are numbered by their order in the file and not by demo slot, so a single saved
        // model comes back in slot 0 under the name Demo#1 for every k.
        const model& m = ascii_models[0];
        ASSERT_EQ(m.in_use, 1);
        EXPECT_EQ(m.active, 0);
        EXPECT_EQ(m.body_axes, 1);
        EXPECT_STREQ(first_body(m).name, "Demo#1");
        EXPECT_EQ(first_proj(m).colour, colour);
        const std::vector<dot> read = dots_of(m);
        // The loop below indexes both vectors with one counter, so differing sizes must end the
        // test here.
        ASSERT_EQ(read.size(), written.size());
        // Six decimals are written: a point comes back within half a unit of the sixth.
        for (size_t i = 0; i < read.size(); ++i) {
            // The fixed part lies just above half of 1e-6, and the relative part allows for
            // rounding that grows with the value: at 2.0 the limit is 2.51e-6.
            EXPECT_NEAR(read[i].x, written[i].x, 5.1e-7 + 1e-6 * std::fabs(written[i].x));
            EXPECT_NEAR(read[i].y, written[i].y, 5.1e-7 + 1e-6 * std::fabs(written[i].y));
            EXPECT_NEAR(read[i].z, written[i].z, 5.1e-7 + 1e-6 * std::fabs(written[i].z));
        }
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(first_body(m).axes[a].origin[c], axes[a].origin[c], 1e-6);
                EXPECT_NEAR(first_body(m).axes[a].tip[c], axes[a].tip[c], 1e-6);
            }
        // The streamed text is evaluated only when the check fails, so the first box is indexed
        // only if there is one.
        EXPECT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
        // Frees slot 0 for the next pass; if it stayed in use, the next file's block would go to
        // another record.
        command(IDM_CLEAR_ALL);
    }
}

// Demo slots 0, 2 and 6 are saved as blocks 0, 1 and 2, which shows that the numbering has no
// gaps.
TEST_F(ascii_file_test, several_blocks_are_numbered_and_separated) {
    build_demo(0, 2, 2);
    build_demo(2, 2, 2);
    build_demo(6, 2, 2);
    command(IDM_SELECT_ALL);
    const fs::path file = folder / "three.dat";
    save(file);
    const std::string text = read_text(file);
    // The line "3 3" counts points, one more than the mesh number in each direction: a 2 by 2 mesh
    // has 3 by 3 points.
    EXPECT_EQ(text.rfind("id:   0\nName: Demo#1\nColor: Green\n3 3\n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("next\nid:   1\nName: Demo#2\nColor: Cyan\n"), std::string::npos);
    EXPECT_NE(text.find("next\nid:   2\nName: Demo#3\nColor: "), std::string::npos);
    // The last "end" with its newline takes four characters, so a difference of 4 means that
    // nothing follows it.
    EXPECT_EQ(text.size() - text.rfind("end\n"), 4u) << "\"end\" closes the file";
    // A coordinate is padded to ten characters and fields are one blank apart: 0.000000 has eight
    // characters, so two blanks precede the first and three the next.
    EXPECT_NE(text.find("Coordinate:\n  0.000000   0.000000   0.000000\n  1.000000   0.000000   0.000000\n"),
              std::string::npos);
    command(IDM_CLEAR_ALL);
    load(file);
    EXPECT_EQ(ascii_models[0].in_use + ascii_models[1].in_use + ascii_models[2].in_use, 3);
}

TEST_F(ascii_file_test, header_number_chooses_the_slot_and_end_in_capitals_stops) {
    load(fs::path(ORBALIND_TEST_DATA) / "ascii" / "header_three_upper_end.dat");
    EXPECT_TRUE(ws.message_boxes().empty());
    // Slot 0 is free and still stays empty, so the header's number decides and not the first free
    // record.
    EXPECT_EQ(ascii_models[0].in_use, 0);
    ASSERT_EQ(ascii_models[3].in_use, 1);
    EXPECT_STREQ(first_body(ascii_models[3]).name, "small_square");
    EXPECT_EQ(first_proj(ascii_models[3]).colour, CLR_YELLOW);
    EXPECT_EQ(first_body(ascii_models[3]).nu, 2);
}

TEST_F(ascii_file_test, output_with_no_active_model_says_so_and_leaves_the_file_alone) {
    build_demo(2, 2, 2);
    const fs::path file = folder / "kept.dat";
    std::ofstream(file) << "id:   0\nold\n";
    // Drops the dialogs recorded while the model was built, so an empty list of file dialogs
    // speaks for the output command alone. The model was never made active.
    ws.clear_histories();
    command(IDM_ASCII_OUTPUT);
    EXPECT_EQ(boxes_with_text("No active model is chosen."), 1u);
    EXPECT_TRUE(ws.file_dialogs().empty()) << "no file dialog is opened";
    EXPECT_EQ(read_text(file), "id:   0\nold\n");
}

TEST(save_names, a_name_without_extension_gets_the_default_one) {
    // Only a dot inside the last path component counts as an extension, and not when it is that
    // component's first character. So out.d/sphere and .hidden both gain .dat, while model.v2 and
    // SPHERE.DAT stay as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"sphere", "sphere.dat"},
        {"/tmp/out/sphere", "/tmp/out/sphere.dat"},
        {"/tmp/out.d/sphere", "/tmp/out.d/sphere.dat"},
        {"/tmp/.hidden", "/tmp/.hidden.dat"},
        {"sphere.dat", "sphere.dat"},
        {"/tmp/model.v2", "/tmp/model.v2"},
        {"SPHERE.DAT", "SPHERE.DAT"},
    };
    for (const auto& [typed, saved] : cases) EXPECT_EQ(with_default_extension(typed, ".dat"), saved) << typed;
}

TEST_F(ascii_file_test, saved_name_without_extension_gets_dat_and_is_read_back_by_that_name) {
    build_demo(2, 3, 3);
    command(IDM_SELECT_ALL);
    save(folder / "sphere");
    // The name as typed must not appear as a second file beside the one with the extension.
    EXPECT_FALSE(fs::exists(folder / "sphere"));
    ASSERT_TRUE(fs::exists(folder / "sphere.dat"));
    command(IDM_CLEAR_ALL);
    load(folder / "sphere.dat");
    EXPECT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
    EXPECT_EQ(ascii_models[0].in_use, 1);
}

TEST_F(ascii_file_test, cancelled_file_dialog_clears_the_picture_and_reads_nothing) {
    build_demo(2, 2, 2);
    // Forgets the drawing done by the build, so the boxes counted below come from the input
    // command.
    surface().clear();
    ws.script_file_dialog().cancel();
    // Sent directly because load() would queue a path as the dialog's answer.
    command(IDM_ASCII_INPUT);
    EXPECT_GT(surface().count(surface_op_kind::box), 0u) << "the picture is cleared whatever the choice";
    for (const model& m : ascii_models) EXPECT_EQ(m.in_use, 0);
    ASSERT_EQ(ws.file_dialogs().size(), 1u);
    EXPECT_EQ(ws.file_dialogs()[0].title, "ASCII data input.");
    EXPECT_EQ(ws.file_dialogs()[0].ok_button, "Open");
    EXPECT_EQ(ws.file_dialogs()[0].initial_name, "*.dat");
    EXPECT_EQ(ws.file_dialogs()[0].flags, 0x109u);
}

TEST_F(ascii_file_test, every_malformed_file_is_refused_and_the_scene_stays) {
    // The scene holds one demo model and one file model in slot 3, and both must survive each
    // refused file.
    build_demo(0, 3, 3);
    load(fs::path(ORBALIND_TEST_DATA) / "ascii" / "header_three_upper_end.dat");
    const std::vector<dot> demo_before = dots_of(demo_models[0]);
    const std::vector<dot> ascii_before = dots_of(ascii_models[3]);
    std::vector<fs::path> corpus;
    for (const auto& entry : fs::directory_iterator(fs::path(ORBALIND_TEST_DATA) / "malformed"))
        corpus.push_back(entry.path());
    ASSERT_FALSE(corpus.empty());
    for (const fs::path& file : corpus) {
        SCOPED_TRACE(file.filename().string());
        // Makes the first message box below belong to this file.
        ws.clear_histories();
        const auto start = std::chrono::steady_clock::now();
        load(file);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);
        ASSERT_EQ(input_error_boxes(), 1u);
        EXPECT_EQ(ws.message_boxes()[0].style, MB_OKCANCEL | MB_CRITICAL);
        // Only the first line and the path are compared here; the reason differs from file to
        // file.
        EXPECT_EQ(ws.message_boxes()[0].text.rfind(std::string(input_error) + "\n" + file.string() + "\n", 0), 0u)
            << ws.message_boxes()[0].text;
        EXPECT_FALSE(ws.quit_seen()) << "a bad file never ends the program";
        EXPECT_EQ(dots_of(demo_models[0]).size(), demo_before.size());
        EXPECT_EQ(dots_of(ascii_models[3]).size(), ascii_before.size());
        // Equal sizes alone would miss a slot overwritten by a block with as many points, so one
        // coordinate is compared too.
        EXPECT_EQ(dots_of(ascii_models[3])[4].x, ascii_before[4].x);
        // A whole block before the fault stays in slot 0; nothing else is kept.
        const bool reuse = file.filename() == "second_block_reuses_the_slot.dat" ||
                           file.filename() == "separator_begins_with_a_digit.dat";
        for (int s = 0; s < ascii_slot_count; ++s) {
            // Slot 3 holds the model loaded before the loop.
            if (s == 3) continue;
            const bool expected = reuse && s == 0;
            EXPECT_EQ(ascii_models[s].in_use, expected ? 1 : 0) << "slot " << s;
            // A refused block must give back its points as well as its in_use flag.
            EXPECT_EQ(first_body(ascii_models[s]).dots.empty(), !expected) << "slot " << s;
        }
        // Slot 0 has to be free again for the next file, whichever it is, since directory order is
        // unspecified. The two models under test are made inactive first so that Destroy Active
        // spares them.
        if (reuse) {
            ascii_models[0].active = 1;
            ascii_models[3].active = 0;
            demo_models[0].active = 0;
            command(IDM_DESTROY_ACTIVE);
        }
    }
}

struct input_error_case {
    const char* file;     // in tests/data/malformed
    const char* message;  // the box's text after the file's name
};

TEST_F(ascii_file_test, input_error_names_the_file_the_block_the_line_and_the_reason) {
    const input_error_case cases[] = {
        {"two_points_along_u.dat", "block 1, line 4: a model needs at least 3 points along u and along v"},
        {"coordinate_is_a_word.dat", "block 1, line 7: a point coordinate is missing or not a finite number"},
        {"header_number_is_a_word.dat", "block 1, line 1: a block header has no record number"},
        {"record_index_above_29.dat", "block 1, line 1: the record number lies outside 0..29"},
    };
    for (const input_error_case& c : cases) {
        SCOPED_TRACE(c.file);
        ws.clear_histories();
        const fs::path file = fs::path(ORBALIND_TEST_DATA) / "malformed" / c.file;
        load(file);
        ASSERT_EQ(ws.message_boxes().size(), 1u);
        EXPECT_EQ(ws.message_boxes()[0].text, std::string(input_error) + "\n" + file.string() + "\n" + c.message);
    }
}

TEST_F(ascii_file_test, reading_the_same_file_twice_puts_the_second_copy_in_free_records) {
    const fs::path file = fs::path(ORBALIND_TEST_DATA) / "ascii" / "header_three_upper_end.dat";
    load(file);
    // The header asks for record 3 again, which is now taken, so the copy goes to the lowest free
    // one, record 0.
    load(file);
    EXPECT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
    EXPECT_EQ(ascii_models[3].in_use, 1);
    ASSERT_EQ(ascii_models[0].in_use, 1) << "the first free record";
    EXPECT_STREQ(first_body(ascii_models[0]).name, "small_square");
}

TEST_F(ascii_file_test, a_file_beyond_the_thirty_records_is_told_they_are_all_in_use) {
    const fs::path file = fs::path(ORBALIND_TEST_DATA) / "ascii" / "header_three_upper_end.dat";
    // The first load takes record 3 and the later ones fill what is free, so these loads use up
    // every record and the next finds none.
    for (int k = 0; k < ascii_slot_count; ++k) load(file);
    ASSERT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
    load(file);
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_EQ(ws.message_boxes()[0].text,
              std::string(input_error) + "\n" + file.string() + "\nblock 1, line 1: all 30 records for file models are in use");
}

TEST_F(ascii_file_test, files_that_are_not_regular_are_refused_at_once) {
    build_demo(0, 3, 3);
    // A blocking open of a pipe without a writer waits, and reading /dev/zero never reaches an
    // end. A load that tried either would hang, so the file's kind has to be settled before
    // reading.
    const fs::path fifo = folder / "pipe.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, const char*> cases[] = {
        {fifo, "is a named pipe, not a regular file"},
        {"/dev/zero", "is a device, not a regular file"},
        {folder, "is a folder, not a regular file"},
        {folder / "none.dat", "No such file or directory"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        ws.clear_histories();
        const auto start = std::chrono::steady_clock::now();
        load(file);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
        ASSERT_EQ(ws.message_boxes().size(), 1u);
        EXPECT_EQ(ws.message_boxes()[0].text, std::string(input_error) + "\n" + file.string() + "\n" + reason);
        EXPECT_EQ(demo_models[0].in_use, 1);
    }
}

struct link_case {
    const char* name;
    const char* link_to;  // what the link holds, relative to the test's folder or absolute
    const char* target;   // the file the save must write, in the test's folder
};

TEST_F(ascii_file_test, saving_through_a_symbolic_link_writes_the_file_it_names) {
    build_demo(2, 2, 2);
    command(IDM_SELECT_ALL);
    fs::create_directories(folder / "real");
    // The order matters: the chain case goes through relative.dat, the link that the first case
    // creates.
    const link_case cases[] = {
        {"relative", "real/models.dat", "real/models.dat"},
        {"absolute", "", "real/absolute.dat"},
        {"chain", "relative.dat", "real/models.dat"},
        {"dangling", "real/new.dat", "real/new.dat"},
    };
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = folder / (std::string(c.name) + ".dat");
        const fs::path target = folder / c.target;
        // The dangling case leaves its target absent, so there the save has to create the file;
        // elsewhere it replaces old text.
        if (std::string(c.name) != "dangling") std::ofstream(target) << "old\n";
        // A link_to with text is stored as given, and a relative one resolves from the link's own
        // folder. Otherwise the link holds the target's full path.
        fs::create_symlink(*c.link_to ? fs::path(c.link_to) : target, link);
        save(link);
        ASSERT_TRUE(ws.message_boxes().empty()) << ws.message_boxes()[0].text;
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
        EXPECT_EQ(read_text(target).rfind("id:   0\nName: Demo#1\n", 0), 0u) << read_text(target);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "real")) ++files;
        // The known names present are added up, giving 1, 2, 2 and 3 over the four cases. A
        // leftover temporary file would make the count larger.
        EXPECT_EQ(files, static_cast<size_t>(fs::exists(folder / "real/new.dat") + fs::exists(folder / "real/models.dat") +
                                             fs::exists(folder / "real/absolute.dat")))
            << "no temporary file is left";
    }
}

TEST_F(ascii_file_test, saving_through_a_loop_of_links_is_refused) {
    build_demo(2, 2, 2);
    command(IDM_SELECT_ALL);
    // A link may name a file that does not exist yet, so a.dat can be made before b.dat closes the
    // loop.
    fs::create_symlink("b.dat", folder / "a.dat");
    fs::create_symlink("a.dat", folder / "b.dat");
    save(folder / "a.dat");
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_NE(ws.message_boxes()[0].text.find("too many levels of symbolic links"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(folder / "a.dat"));
}

class failed_save_test : public ascii_file_test {
protected:
    // The search for leftovers looks for ".old.dat." in the names, so it is meaningful only for a
    // target called old.dat. An empty old_text skips the comparison of contents.
    void expect_save_fails_and_keeps(const fs::path& target, const std::string& old_text) {
        save(target);
        ASSERT_EQ(ws.message_boxes().size(), 1u) << "a failed save is never silent";
        EXPECT_NE(ws.message_boxes()[0].text.find(target.string()), std::string::npos) << ws.message_boxes()[0].text;
        if (!old_text.empty()) {
            EXPECT_EQ(read_text(target), old_text) << "the old file stays byte for byte";
        }
        for (const auto& entry : fs::directory_iterator(target.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".old.dat."), std::string::npos)
                << "no temporary file is left: " << entry.path();
    }
};

TEST_F(failed_save_test, save_into_a_read_only_folder_keeps_the_old_file) {
    build_demo(2, 4, 4);
    command(IDM_SELECT_ALL);
    if (::geteuid() == 0) {
        // Permissions do not stop the superuser; a folder of a read-only file system does.
        save("/proc/self/old.dat");
        ASSERT_EQ(ws.message_boxes().size(), 1u);
        EXPECT_NE(ws.message_boxes()[0].text.find("/proc/self/old.dat"), std::string::npos);
        return;
    }
    const fs::path target = folder / "old.dat";
    const std::string old_text = "id:   0\nold contents\n";
    std::ofstream(target) << old_text;
    // Set after the old file is written. Read and execute rights remain, so the checks can still
    // list the folder and read the file.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    expect_save_fails_and_keeps(target, old_text);
}

TEST_F(failed_save_test, save_that_fills_the_disk_keeps_the_old_file) {
    // A 60 by 60 mesh has 61 * 61 = 3721 points at some 33 characters a line, far beyond the 4096
    // bytes allowed below.
    build_demo(6, 60, 60);
    command(IDM_SELECT_ALL);
    const fs::path target = folder / "old.dat";
    const std::string old_text = "id:   0\nName: old\n";
    std::ofstream(target) << old_text;
    // A file-size limit stands for a full disk: writes past it fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, because an ordinary process may raise it again up to the
    // hard limit but cannot raise the hard limit itself.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so it is put back straight after the save, before an
    // assertion can leave the test early.
    save(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_NE(ws.message_boxes()[0].text.find(target.string()), std::string::npos);
    EXPECT_EQ(read_text(target), old_text);
    // The folder held only old.dat, so counting entries finds a leftover under any name.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u) << "the temporary file was removed";
}

}  // namespace
