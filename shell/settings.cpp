/*
 * Keeps the options and the dialogs' last folders in the user profile as text. All access goes
 * through saved_text and save_text; the options and folders add their own section and their own
 * meaning of a missing value. restore_saved_options brings the flags and their menu checks in line
 * with the profile.
 */
#include "shell/settings.h"

#include <vector>

#include "platform/pm.h"
#include "resources/resources.h"
#include "shell/commands.h"
#include "shell/shell_flags.h"
#include "shell/surface_commands.h"

namespace {

constexpr const char* options_section = "options";
constexpr const char* folders_section = "folders";
// Long enough for any path the file dialogs hand out.
constexpr ULONG longest_setting = 4096;

// Ties a profile key to the live flag and its menu item. The pointer leads to the global setting,
// so writing through it changes the program's state at once.
struct flag_option {
    const char* key;
    int16_t* flag;
    USHORT item;
};

std::vector<flag_option> flag_options() {
    return {{"world_axes_on", &shell.world_axes_on, IDM_WORLD_COORDINATE},
            {"sound_on", &shell.sound_on, IDM_SOUND},
            {"shaded_on", &shell.shaded_on, IDM_SHADED_SURFACES},
            {"height_colours_on", &shell.height_colours_on, IDM_HEIGHT_COLOURS},
            {"smooth_edges_on", &shell.smooth_edges_on, IDM_SMOOTH_EDGES},
            {"obj_triangles", &export_settings.obj_triangles, IDM_OBJ_TRIANGLES}};
}

std::string folder_of(const std::string& path) {
    // "/data/a.dat" gives "/data" and "/a.dat" gives "/", which would otherwise come out empty. A
    // bare name gives an empty string, meaning no folder.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string saved_text(const char* section, const char* key) {
    std::vector<char> buffer(longest_setting);
    // The empty default makes a missing key and an empty value look the same to callers.
    PrfQueryProfileString(HINI_USERPROFILE, section, key, "", buffer.data(), longest_setting);
    return buffer.data();
}

void save_text(const char* section, const char* key, const std::string& value) {
    PrfWriteProfileString(HINI_USERPROFILE, section, key, value.c_str());
}

int16_t saved_option(const char* key, int16_t fallback) {
    const std::string value = saved_text(options_section, key);
    // Anything but an exact "0" or "1", a missing key included, leaves the choice to the fallback.
    if (value == "0") return 0;
    if (value == "1") return 1;
    return fallback;
}

void save_option(const char* key, int16_t value) { save_text(options_section, key, value == 1 ? "1" : "0"); }

void restore_saved_options(HWND client) {
    for (const flag_option& option : flag_options()) {
        // The flag's present value is the fallback, so an option never saved keeps its built-in
        // setting.
        const int16_t value = saved_option(option.key, *option.flag);
        // Equal values skip the menu call, which relies on the menu's checks already matching the
        // flags at this point.
        if (value == *option.flag) continue;
        *option.flag = value;
        set_menu_check(client, option.item, value == 1);
    }
}

std::string initial_file_name(const char* dialog, const char* mask) {
    const std::string folder = saved_text(folders_section, dialog);
    if (folder.empty()) return mask;
    return folder == "/" ? "/" + std::string(mask) : folder + "/" + mask;
}

void remember_folder(const char* dialog, const std::string& path) {
    const std::string folder = folder_of(path);
    // A path without a folder leaves the one remembered earlier in place.
    if (!folder.empty()) save_text(folders_section, dialog, folder);
}
