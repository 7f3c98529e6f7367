// File > Import... and Export... through the window procedure and the scripted file
// dialog: what a user choosing a file gets, good file or bad.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_test_support.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/shell_flags.h"
#include "shell/surface_commands.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder for input and output files, and helpers that write a
// surface file and import it as a user would.
class surface_command_test : public command_test {
protected:
    void SetUp() override {
        command_test::SetUp();
        folder = fs::path(ORBALIND_TEST_OUTPUT) / ("surface_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        command_test::TearDown();
    }
    void import(const fs::path& path) {
        // The observer dialog is scripted only while no observer is set, so a second import in the
        // same test leaves no unused answer behind.
        if (shell.eye_screen_set == 0) ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_OK);
        ws.script_file_dialog(path.string());
        command(IDM_IMPORT);
    }
    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    fs::path folder;
};

TEST_F(surface_command_test, import_asks_with_filters_and_draws_the_new_model) {
    import(write("hill.csv", "x,y,z\n0,1,0\n1,3,1\n0,1,0\n"));
    ASSERT_EQ(ws.file_dialogs().size(), 1u);
    EXPECT_EQ(ws.file_dialogs()[0].title, "Import surface.");
    EXPECT_EQ(ws.file_dialogs()[0].filters.substr(0, 9), "Surfaces ");
    EXPECT_NE(ws.file_dialogs()[0].filters.find("Height maps (*.csv *.tsv *.txt)"), std::string::npos);
    EXPECT_TRUE(ws.message_boxes().empty());
    const model& m = ascii_models[0];
    EXPECT_EQ(m.in_use, 1);
    // The model takes its name from the file name without folder and extension.
    EXPECT_STREQ(first_body(m).name, "hill");
    // The header row gives no heights; the largest of the nine values is the 3 in the middle.
    EXPECT_EQ(first_body(m).z_max, 3);
}

TEST_F(surface_command_test, a_bad_file_is_named_with_its_reason_and_the_scene_kept) {
    import(write("ragged.csv", "1 2 3\n4 5\n6 7 8\n"));
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_EQ(ws.message_boxes()[0].text, "The surface could not be imported.\n" + (folder / "ragged.csv").string() +
                                              ": line 2 (row 2): 2 values where the first row has 3");
    // Row 1 was valid, yet no model may be left half made after the error in row 2.
    for (const model& m : ascii_models) EXPECT_EQ(m.in_use, 0);
}

TEST_F(surface_command_test, export_writes_the_active_models_in_the_extension_s_format) {
    import(write("hill.csv", "0 1 0\n1 3 1\n0 1 0\n"));
    ascii_models[0].active = 1;
    ws.script_file_dialog((folder / "hill.stl").string());
    command(IDM_EXPORT);
    EXPECT_TRUE(ws.message_boxes().empty());
    // Binary STL has 84 bytes before the triangles and 50 for each. A 3 x 3 grid has 2 x 2 cells
    // of two triangles, so 8 triangles make 484 bytes.
    EXPECT_EQ(fs::file_size(folder / "hill.stl"), 84u + 8u * 50u);

    command(IDM_OBJ_TRIANGLES);
    ws.script_file_dialog((folder / "hill").string());  // no extension: OBJ
    command(IDM_EXPORT);
    std::ifstream in(folder / "hill.obj");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\no hill\n"), std::string::npos);
    // Each corner names a vertex and its normal by the same number. With three vertices to a row,
    // 1, 4 and 5 are half of the cell 1, 2, 5, 4, so the cell was split.
    EXPECT_NE(text.str().find("\nf 1//1 4//4 5//5\n"), std::string::npos) << text.str();
}

// The check for active models comes before the dialog, so no file answer is scripted here.
TEST_F(surface_command_test, export_without_active_model_says_so_and_asks_for_no_file) {
    command(IDM_EXPORT);
    EXPECT_TRUE(ws.file_dialogs().empty());
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_EQ(ws.message_boxes()[0].text, "No active model is chosen.");
}

TEST_F(surface_command_test, a_second_vtk_model_is_refused_and_no_file_written) {
    import(write("a.csv", "0 1 0\n1 3 1\n0 1 0\n"));
    import(write("b.csv", "0 1 0\n1 3 1\n0 1 0\n"));
    ascii_models[0].active = ascii_models[1].active = 1;
    // The refusal depends on the extension, so the file has to be chosen before the count of
    // models can be judged.
    ws.script_file_dialog((folder / "two.vtk").string());
    command(IDM_EXPORT);
    ASSERT_EQ(ws.message_boxes().size(), 1u);
    EXPECT_NE(ws.message_boxes()[0].text.find("holds one model; 2 are active"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "two.vtk"));
}

class restarted_with_triangles_test : public surface_command_test {
    // Stands for what an earlier run saved; the test itself gives no command before it checks the
    // setting.
    void configure(fake_window_system& fake) override { fake.profile()["options"]["obj_triangles"] = std::string(1, '1'); }
};

TEST_F(restarted_with_triangles_test, obj_triangles_is_kept_between_runs) {
    EXPECT_TRUE(ws.menu_checked(IDM_OBJ_TRIANGLES));
    EXPECT_EQ(export_settings.obj_triangles, 1);
    command(IDM_OBJ_TRIANGLES);
    // Switching off stores "0" and does not just drop the key.
    EXPECT_EQ(ws.profile()["options"]["obj_triangles"], "0");
}

}  // namespace
