/*
 * Reads model files named by path and keeps the list of recent ones in step in memory, in the
 * profile and in the menu. open_model_files notes each file it could read, and note_recent_file
 * then updates all three places. The list is newest first, holds no path twice and has at most
 * recent_files_kept entries. load_recent_files fills it from the profile.
 */
#include "shell/model_files.h"

#include <algorithm>

#include "library/model_library.h"
#include "model/ascii_format.h"
#include "model/surface_formats.h"
#include "model/model.h"
#include "platform/pm.h"
#include "shell/commands.h"
#include "shell/settings.h"
#include "shell/shell_flags.h"
#include "view/observer.h"

std::vector<std::string> startup_files;

namespace {

constexpr const char* recent_section = "recent";
constexpr const char* input_error_text = "Input file error.";
constexpr const char* no_recent_text = "(none)";

std::vector<std::string> recent;


// Keys count from 1 while the list counts from 0: place 0 is stored as "file1".
std::string recent_key(int k) { return "file" + std::to_string(k + 1); }

void show_recent_files(HWND client) {
    // All places are written, so those beyond the end of the list get an empty text. With no files
    // at all, the first place shows "(none)" and is disabled.
    for (int k = 0; k < recent_files_kept; ++k) {
        const USHORT id = static_cast<USHORT>(IDM_RECENT_FIRST + k);
        std::string text;
        if (k < static_cast<int>(recent.size()))
            text = "~" + std::to_string(k + 1) + "  " + recent[static_cast<size_t>(k)];
        else if (k == 0)
            text = no_recent_text;
        set_menu_text(client, id, text.c_str());
        if (k == 0) set_menu_attr(client, id, MIA_DISABLED, recent.empty() ? MIA_DISABLED : 0);
    }
}

void save_recent_files() {
    // Unused places are saved as empty text, which overwrites entries left from a longer list.
    for (int k = 0; k < recent_files_kept; ++k)
        save_text(recent_section, recent_key(k).c_str(), k < static_cast<int>(recent.size()) ? recent[size_t(k)] : "");
}

}  // namespace

void open_model_files(HWND client, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // Done once before the loop, and the flag is set so that later calls keep the observer the
    // user has chosen.
    if (shell.eye_screen_set == 0) {
        set_default_observer();
        setup_world_axes();
        shell.eye_screen_set = 1;
    }
    show_busy_pointer();
    for (const std::string& path : paths) {
        std::string problem;
        if (import_surface_file(path, &problem)) {
            note_recent_file(path);
            continue;
        }
        // The reader's reason, which starts with the file's name.
        const std::string text = std::string(input_error_text) + "\n" + problem;
        WinMessageBox(HWND_DESKTOP, client, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
    }
    display_all(scene, 0);
    show_arrow_pointer();
}

const std::vector<std::string>& recent_files() { return recent; }

void note_recent_file(const std::string& path) {
    if (path.empty()) return;
    // Removing the path first makes a repeated file move up instead of appearing twice: a, b, c
    // becomes c, a, b when c is noted. A new path may push out the oldest.
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > static_cast<size_t>(recent_files_kept)) recent.resize(recent_files_kept);
    save_recent_files();
    // Without a window there is no menu to update; load_recent_files shows the list later.
    if (scene.hwnd != NULLHANDLE) show_recent_files(scene.hwnd);
}

void load_recent_files(HWND client) {
    recent.clear();
    for (int k = 0; k < recent_files_kept; ++k) {
        std::string path = saved_text(recent_section, recent_key(k).c_str());
        // Empty places and repeats are dropped and the rest close up, so a gap in the profile
        // leaves none in the menu.
        if (!path.empty() && std::find(recent.begin(), recent.end(), path) == recent.end())
            recent.push_back(std::move(path));
    }
    show_recent_files(client);
}

// The result points into the list itself, so it holds only until the list next changes; copy the
// path before noting a file.
const std::string* recent_file_of(USHORT id) {
    if (id < IDM_RECENT_FIRST || id > IDM_RECENT_LAST) return nullptr;
    const size_t k = static_cast<size_t>(id - IDM_RECENT_FIRST);
    return k < recent.size() ? &recent[k] : nullptr;
}
