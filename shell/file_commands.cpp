/*
 * Runs the two ASCII commands from the choice of a file to the message on failure. Both get their
 * path from choose_file, which also remembers the folder under the dialog's title. Input hands the
 * path to the reader, while output first makes the whole text in memory and then replaces the
 * file. A path enters the recent list only after the reading or writing has succeeded.
 */
#include "shell/file_commands.h"

#include <cstring>
#include <string>

#include "library/model_library.h"
#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/model.h"
#include "platform/pm.h"
#include "render/scene_drawing.h"
#include "shell/model_files.h"
#include "shell/settings.h"
#include "shell/shell_flags.h"

namespace {

constexpr const char* input_error_text = "Input file error.";

// The file dialog of both commands; false when nothing was chosen.
bool choose_file(HWND owner, const char* title, const char* button, std::string& path) {
    // The title does double duty as the key of the remembered folder, so changing its wording
    // makes the dialog forget where it was last used.
    FILEDLG request;
    request.cbSize = sizeof request;
    request.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_OPEN_DIALOG;
    request.pszTitle = title;
    request.pszOKButton = button;
    request.pfnDlgProc = WinDefFileDlgProc;
    const std::string initial = initial_file_name(title, "*.dat");
    std::strncpy(request.szFullFile, initial.c_str(), sizeof request.szFullFile - 1);
    const HWND dialog = WinFileDlg(HWND_DESKTOP, owner, &request);
    if (dialog == NULLHANDLE) return false;
    // Reached on Cancel too: once the dialog has run, the picture is cleared whatever the answer.
    // Only a dialog that could not be opened leaves it alone.
    clear_picture(scene);
    if (request.lReturn != static_cast<LONG>(DID_OK)) return false;
    // Ends the text within the buffer before it is read as a C string.
    request.szFullFile[sizeof request.szFullFile - 1] = '\0';
    path = request.szFullFile;
    if (!path.empty()) remember_folder(title, path);
    return !path.empty();
}

// The reader's reason under the file's name, so that the user can mend the file.
void report_input_error(HWND owner, const std::string& path, const std::string& reason) {
    const std::string text = std::string(input_error_text) + "\n" + path + "\n" + reason;
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
}

bool any_model_active() {
    // Goes through all models in use; a flag other than exactly 1 counts as not active.
    bool active = false;
    for_each_model_in_use([&](model& m) { active = active || m.active == 1; });
    return active;
}

}  // namespace

std::string with_default_extension(const std::string& path, const char* extension) {
    const size_t slash = path.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    // The dot must lie inside the file's own name. In "/data.v2/mesh" it is at 5 and the name
    // starts at 9, so ".dat" is added; "mesh.txt" is kept, and ".mesh" becomes ".mesh.dat".
    const size_t dot = path.find_last_of('.');
    // A leading dot marks a hidden file, not an extension.
    if (dot != std::string::npos && dot > name) return path;
    return path + extension;
}

void ascii_input_command(HWND owner) {
    std::string path;
    if (!choose_file(owner, "ASCII data input.", "Open", path)) return;
    std::string reason;
    if (read_ascii_file(path, &reason, shell_reprojection()) != ascii_file_outcome::read) {
        report_input_error(owner, path, reason);
        return;
    }
    note_recent_file(path);
}

void ascii_output_command(HWND owner) {
    // Saving nothing would only replace a file with an empty one.
    if (!any_model_active()) {
        show_query_message("No active model is chosen.");
        return;
    }
    std::string path;
    if (!choose_file(owner, "ASCII data output.", "Save", path)) return;
    // Done before writing, so the error message and the recent list show the name really used.
    path = with_default_extension(path, ".dat");
    const std::string data = write_ascii_models();
    std::string reason;
    if (!write_file_replacing(path, data, &reason)) {
        const std::string text = "The file " + path + " could not be saved: " + reason + ".";
        WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
        return;
    }
    note_recent_file(path);
}
