#include "shell/file_commands.h"

#include <cstring>
#include <string>

#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/model.h"
#include "platform/pm.h"
#include "render/scene_drawing.h"

namespace {

constexpr const char* input_error_text = "Input file error. Check and rerun the program.";

// The file dialog of both commands; false when nothing was chosen.
bool choose_file(HWND owner, const char* title, const char* button, std::string& path) {
    FILEDLG request;
    request.cbSize = sizeof request;
    request.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_OPEN_DIALOG;
    request.pszTitle = title;
    request.pszOKButton = button;
    request.pfnDlgProc = WinDefFileDlgProc;
    std::strncpy(request.szFullFile, "*.dat", sizeof request.szFullFile - 1);
    const HWND dialog = WinFileDlg(HWND_DESKTOP, owner, &request);
    if (dialog == NULLHANDLE) return false;
    clear_picture(scene);
    if (request.lReturn != static_cast<LONG>(DID_OK)) return false;
    request.szFullFile[sizeof request.szFullFile - 1] = '\0';
    path = request.szFullFile;
    return !path.empty();
}

void report_input_error(HWND owner) {
    WinMessageBox(HWND_DESKTOP, owner, input_error_text, "", 0, MB_OKCANCEL | MB_CRITICAL);
}

}  // namespace

void ascii_input_command(HWND owner) {
    std::string path;
    if (!choose_file(owner, "ASCII data input.", "Open", path)) return;
    std::string text, reason;
    if (!read_whole_file(path, text, &reason)) {
        report_input_error(owner);
        return;
    }
    text_stream in{text, 0};
    if (!read_ascii_blocks(in, &reason)) report_input_error(owner);
}

void ascii_output_command(HWND owner) {
    std::string path;
    if (!choose_file(owner, "ASCII data output.", "Save", path)) return;
    const std::string data = write_ascii_models();
    std::string reason;
    if (!write_file_replacing(path, data, &reason)) {
        const std::string text = "The file " + path + " could not be saved: " + reason + ".";
        WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
    }
}
