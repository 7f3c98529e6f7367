// What a desktop viewer tells and keeps: the status line, the pointer per mode, Mini VR
// on an empty scene, the commands that are reachable, settings kept in the profile,
// recent files, and model files opened from the command line or by dropping them.
//
// Sections: helpers; status line and pointers; menu; settings; files.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/commands.h"
#include "shell/model_files.h"
#include "shell/settings.h"
#include "shell/shell_flags.h"
#include "shell/status_line.h"
#include "view/observer.h"

namespace fs = std::filesystem;

namespace {

// ---- Helpers -------------------------------------------------------------


constexpr const char* good_file = ORBALIND_TEST_DATA "/ascii/header_three_upper_end.dat";
constexpr const char* bad_file = ORBALIND_TEST_DATA "/malformed/coordinate_is_a_word.dat";

// Counts the records in ascii_models with in_use equal to 1. Demo models live in their own array
// and are not counted.
int ascii_models_in_use() {
    int n = 0;
    for (const model& m : ascii_models) n += m.in_use == 1 ? 1 : 0;
    return n;
}

// Searching backwards from position 0 can match at the start alone, so the rest of the text is not
// scanned. An empty prefix matches any text.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// ---- Status line and pointers --------------------------------------------

struct mode_case {
    const char* name;
    USHORT command;  // 0: none
    const char* shown;
};

class status_mode_test : public command_test, public ::testing::WithParamInterface<mode_case> {};

TEST_P(status_mode_test, the_status_line_names_the_mode) {
    if (GetParam().command != 0) command(GetParam().command);
    // Compares just the beginning, because the same line also carries the model counts, the eye
    // and the pass time.
    EXPECT_TRUE(starts_with(ws.status_text(), GetParam().shown)) << ws.status_text();
}

INSTANTIATE_TEST_SUITE_P(modes, status_mode_test,
                         ::testing::Values(mode_case{"none", 0, "Drag to turn, wheel to walk"},
                                           mode_case{"walk", IDM_WALK, "Walk"}, mode_case{"mini_vr", IDM_MINI_VR, "Mini VR"},
                                           mode_case{"telescope", IDM_TELESCOPE, "Telescope"}, mode_case{"cut", IDM_CUT, "Cut"},
                                           mode_case{"select", IDM_SELECT_MODELS, "Select"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(command_test, the_status_line_counts_models_shows_the_eye_and_the_pass_time) {
    build_demo(2);
    // The order gives the counts below: slot 2 is selected while it is the one model built, and
    // slot 4 is built afterwards and stays inactive, so 2 are in use and 1 is active.
    command(IDM_SELECT_ALL);
    build_demo(4);
    const std::string text = ws.status_text();
    EXPECT_NE(text.find("Models: 2 in use, 1 active"), std::string::npos) << text;
    EXPECT_NE(text.find("phi 30.0, theta 70.0, dist 150.0"), std::string::npos) << text;
    command(IDM_REDRAW);
    // The time itself differs from run to run, so the test looks for the unit alone.
    EXPECT_NE(ws.status_text().find(" ms"), std::string::npos) << ws.status_text();
}

TEST_F(command_test, after_an_option_changes_the_status_line_says_f5_redraws) {
    build_demo(2);
    command(IDM_SELECT_ALL);
    command(IDM_HIDE_HIDDEN_LINES);
    EXPECT_NE(ws.status_text().find("F5 redraws with the new options"), std::string::npos);
    command(IDM_REDRAW);
    EXPECT_EQ(ws.status_text().find("F5 redraws"), std::string::npos);
}

TEST_F(command_test, select_and_cut_show_the_cross_and_a_stop_the_arrow) {
    command(IDM_SELECT_MODELS);
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_CROSS));
    ws.esc_press();
    // Esc arrives as input, so the queue has to be pumped before the pointer is read.
    ws.pump();
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_ARROW));
    command(IDM_CUT);
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_CROSS));
    // The same command given a second time ends the mode.
    command(IDM_CUT);
    EXPECT_EQ(ws.current_pointer(), fake_window_system::sys_pointer(SPTR_ARROW));
}

TEST_F(command_test, the_busy_pointer_holds_over_a_whole_rebuild) {
    build_demo(2);
    build_demo(4);
    // Drops what the two builds recorded, so that the history below belongs to the one command.
    forget_start();
    command(IDM_CONSTRUCTION);  // Construction: two models reprojected, each with its own bracket
    // The whole history is compared, not just the last pointer. If the bracket of each model took
    // effect by itself, the list would hold wait, arrow, wait, arrow instead of one pair.
    EXPECT_EQ(ws.pointer_history(), (std::vector<HPOINTER>{fake_window_system::sys_pointer(SPTR_WAIT),
                                                           fake_window_system::sys_pointer(SPTR_ARROW)}));
}

TEST_F(command_test, mini_vr_on_an_empty_scene_says_so_once_and_ends) {
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    command(IDM_EYE_SCREEN);  // the observer is set, no model is built
    command(IDM_MINI_VR);
    // Forty moves would give the mode forty chances to repeat its message; a count of 1 shows that
    // it ended at the first.
    for (int k = 0; k < 40; ++k) ws.move(static_cast<SHORT>(100 + k), 100);
    ws.pump();
    EXPECT_EQ(boxes_with_text("No model is initialized."), 1u);
    EXPECT_EQ(shell.mini_vr_mode, 0);
    EXPECT_EQ(shell.walk_mode, 0);
}

// ---- Menu ----------------------------------------------------------------

TEST_F(command_test, visual_bound_and_screen_zoom_can_be_chosen) {
    // Tests the disabled bit alone, so other attribute bits may be set.
    EXPECT_EQ(ws.menu_attr(IDM_VISUAL_BOUND) & MIA_DISABLED, 0);
    EXPECT_EQ(ws.menu_attr(IDM_SCREEN_ZOOM) & MIA_DISABLED, 0);
}

// ---- Settings ------------------------------------------------------------

TEST_F(command_test, toggled_options_are_written_to_the_profile) {
    // The two options cover both directions: sound goes from off to on, the world axes from on to
    // off. The profile holds them as the texts "1" and "0".
    command(IDM_SOUND);
    command(IDM_WORLD_COORDINATE);
    EXPECT_EQ(ws.profile()["options"]["sound_on"], "1");
    EXPECT_EQ(ws.profile()["options"]["world_axes_on"], "0");
}

class restarted_test : public command_test {
    // Fills the profile before the program starts, which is when the flags, the menu and the
    // recent list are taken from it.
    void configure(fake_window_system& fake) override {
        fake.profile()["options"]["sound_on"] = "1";
        fake.profile()["options"]["world_axes_on"] = "0";
        fake.profile()["recent"]["file1"] = "/data/b.dat";
        fake.profile()["recent"]["file2"] = "/data/a.dat";
        // The key is the title of the file dialog, with its full stop; another spelling would not
        // be found.
        fake.profile()["folders"]["ASCII data input."] = "/data/models";
    }
};

TEST_F(restarted_test, a_new_run_starts_with_the_options_recent_files_and_folders_of_the_last) {
    EXPECT_EQ(shell.sound_on, 1);
    EXPECT_TRUE(ws.menu_checked(IDM_SOUND));
    EXPECT_EQ(shell.world_axes_on, 0);
    EXPECT_FALSE(ws.menu_checked(IDM_WORLD_COORDINATE));
    EXPECT_EQ(ws.menu_text(IDM_RECENT_FIRST), "~1  /data/b.dat");
    EXPECT_EQ(ws.menu_text(IDM_RECENT_FIRST + 1), "~2  /data/a.dat");
    // Two files are in the profile, so the third entry has no text.
    EXPECT_EQ(ws.menu_text(IDM_RECENT_FIRST + 2), "");
    // A new run has no observer yet, so the input command asks for it before it opens the file
    // dialog.
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
    ws.script_file_dialog().cancel();
    command(IDM_ASCII_INPUT);
    ASSERT_EQ(ws.file_dialogs().size(), 1u);
    EXPECT_EQ(ws.file_dialogs()[0].initial_name, "/data/models/*.dat");
}

TEST_F(restarted_test, a_profile_value_that_is_not_0_or_1_keeps_the_default) {
    // The start has already read "1" from the profile, so the flag in shell would prove nothing
    // here. The test calls saved_option directly with the default 0: getting 0 back shows that
    // "yes" was not taken as on.
    ws.profile()["options"]["sound_on"] = "yes";
    EXPECT_EQ(saved_option("sound_on", 0), 0);
}

// ---- Files ---------------------------------------------------------------

class model_file_test : public command_test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        folder = fs::path(ORBALIND_TEST_OUTPUT) /
                 ("files_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder of the same name, and its files must
        // not leak into this test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        command_test::SetUp();
    }
    void TearDown() override {
        // Undoes the set-up in reverse: the base class finishes while the folder still exists, and
        // the folder goes last.
        command_test::TearDown();
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(model_file_test, dropped_files_are_read_with_the_default_observer_and_a_bad_one_is_named) {
    // The bad file stands in the middle, so the count of 2 also proves that reading goes on after
    // a failure.
    ws.drop_files({good_file, bad_file, good_file});
    ws.pump();
    EXPECT_EQ(ascii_models_in_use(), 2) << "the third file goes to a free record";
    EXPECT_EQ(shell.eye_screen_set, 1);
    EXPECT_EQ(eye.phi, degrees_to_radians(default_phi_degrees));
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    // Compares the start of the message, up to the colon behind the path; the reason that follows
    // is left open.
    EXPECT_EQ(ws.message_boxes()[0].text.rfind("Input file error.\n" + std::string(bad_file) + ":", 0), 0u)
        << ws.message_boxes()[0].text;
    EXPECT_FALSE(ws.quit_seen());
    size_t lit = 0;
    // The mask keeps the 24 colour bits, so a pixel that has just its top byte set still counts as
    // black.
    for (int k = 0; k < raster().width() * raster().height(); ++k) lit += (raster().pixels()[k] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 0u) << "the models are shown";
    // The good file was dropped twice but is listed once, and the bad file is not listed at all.
    EXPECT_EQ(recent_files(), std::vector<std::string>{good_file});
}

TEST_F(model_file_test, a_dropped_height_map_is_imported_by_its_extension) {
    const fs::path map = folder / "hill.csv";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is dropped.
    std::ofstream(map) << "0,1,2\n1,2,3\n2,3,4\n";
    ws.drop_files({map.string()});
    ws.pump();
    EXPECT_EQ(ascii_models_in_use(), 1);
    EXPECT_TRUE(ws.message_boxes().empty());
}

TEST_F(model_file_test, recent_files_keep_the_last_eight_newest_first) {
    // Ten names go in and eight stay, m9 down to m2. Noting m5 again moves it to the front instead
    // of adding it twice: m5, m9, m8, m7, m6, m4, m3, m2. A duplicate would have pushed m2 out and
    // left m3 at the end.
    for (int k = 0; k < 10; ++k) note_recent_file("/data/m" + std::to_string(k) + ".dat");
    note_recent_file("/data/m5.dat");
    ASSERT_EQ(recent_files().size(), 8u);
    EXPECT_EQ(recent_files()[0], "/data/m5.dat");
    EXPECT_EQ(recent_files()[1], "/data/m9.dat");
    EXPECT_EQ(recent_files()[7], "/data/m2.dat");
    EXPECT_EQ(ws.menu_text(IDM_RECENT_FIRST), "~1  /data/m5.dat");
    // Profile keys count from 1, so file8 is the entry with index 7.
    EXPECT_EQ(ws.profile()["recent"]["file8"], "/data/m2.dat");
}

TEST_F(model_file_test, files_written_and_read_by_the_ascii_commands_become_recent_and_reopen) {
    build_demo(2);
    // A demo model is built inactive, so it is selected before the output command.
    command(IDM_SELECT_ALL);
    const std::string path = (folder / "scene.dat").string();
    ws.script_file_dialog(path);
    command(IDM_ASCII_OUTPUT);
    EXPECT_EQ(recent_files().front(), path);
    EXPECT_EQ(ws.profile()["folders"]["ASCII data output."], folder.string());
    command(IDM_RECENT_FIRST);
    // The file comes back as an ASCII model, while the demo model it was written from still sits
    // in demo_models; hence 1 and not 2.
    EXPECT_EQ(ascii_models_in_use(), 1);
    EXPECT_TRUE(ws.message_boxes().empty());
}

class startup_file_test : public command_test {
    // Set before the program starts, as the command line would do it; assigning it in the test
    // body would come after the start.
    void configure(fake_window_system&) override { startup_files = {good_file}; }
};

TEST_F(startup_file_test, files_of_the_command_line_are_read_after_the_title) {
    EXPECT_EQ(ascii_models_in_use(), 1);
    // The list is used up by the reading, so nothing is left to be read a second time.
    EXPECT_TRUE(startup_files.empty());
    EXPECT_EQ(shell.title_shown, 1);
}

}  // namespace

namespace {

// Each file dialog opens in the folder it chose last, and only its own.
struct folder_case {
    const char* name;
    USHORT command;
    const char* title;
    // Also the initial name the dialog gets when no folder is remembered. It is empty for the
    // import, whose name with a folder is then "/data/models/" alone.
    const char* mask;
};

class dialog_folder_test : public command_test, public ::testing::WithParamInterface<folder_case> {};

TEST_P(dialog_folder_test, a_file_dialog_opens_where_it_chose_last) {
    build_demo(2);
    command(IDM_SELECT_ALL);
    // A path is chosen and then the dialog is cancelled, so a folder stored too early would show
    // up in the profile.
    ws.script_file_dialog("/nowhere/models/first.file").cancel();
    command(GetParam().command);
    ASSERT_EQ(ws.file_dialogs().size(), 1u);
    EXPECT_EQ(ws.file_dialogs()[0].initial_name, GetParam().mask) << "cancelled: nothing remembered";
    // A decoy: a lookup that ignored the title could pick this folder instead.
    ws.profile()["folders"]["some other dialog."] = "/elsewhere";
    ws.profile()["folders"][GetParam().title] = "/data/models";
    ws.script_file_dialog().cancel();
    command(GetParam().command);
    ASSERT_EQ(ws.file_dialogs().size(), 2u);
    EXPECT_EQ(ws.file_dialogs()[1].initial_name, std::string("/data/models/") + GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(dialogs, dialog_folder_test,
                         ::testing::Values(folder_case{"ascii_output", IDM_ASCII_OUTPUT, "ASCII data output.", "*.dat"},
                                           folder_case{"save_picture", IDM_SAVE_PICTURE, "Save picture.", "*.png"},
                                           folder_case{"import", IDM_IMPORT, "Import surface.", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
