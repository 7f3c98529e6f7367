/*
 * Asks for a file name and saves the current view under it, as SVG when the name ends so and as
 * PNG otherwise. The PNG is encoded from pixels already drawn, while the SVG comes from drawing
 * the scene again. Either way the bytes are complete in memory before the file is replaced, and
 * both kinds of failure end in one message.
 */
#include "shell/picture_command.h"

#include <cctype>
#include <cstring>
#include <string>

#include "library/scene_session.h"
#include "model/file_io.h"
#include "model/model.h"
#include "platform/picture_files.h"
#include "platform/pm.h"
#include "shell/settings.h"
#include "shell/title_screen.h"

namespace {

bool ends_with_svg(const std::string& path) {
    // Without this test the subtraction below would wrap around for a short name and substr would
    // throw.
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // Lower case makes ".SVG" match too. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".svg";
}

// The picture on the screen, pixel for pixel.
bool encode_current_picture(std::string& bytes, std::string* reason) {
    int width = 0, height = 0;
    // A missing presentation space and one without a picture both give null, and both are reported
    // as the same reason.
    const uint32_t* pixels = scene.hps ? scene.hps->picture(&width, &height) : nullptr;
    if (!pixels) {
        *reason = "the window holds no picture";
        return false;
    }
    return encode_png_pixels(pixels, width, height, bytes, reason);
}

// The scene drawn again into a vector page of the window's size, with the text
// attributes the window's presentation space has after its first paint.
std::string scene_as_svg() {
    // The font and the text state are set up on the page before draw_scene, since a new page has
    // not been through the window's first paint.
    return draw_svg_document(scene.window_cx, scene.window_cy, [](drawing_surface& page) {
        create_label_font(&page, "Tms Rmn");
        leave_title_state(&page);
        draw_scene(scene, &page, scene_pass{});
    });
}

}  // namespace

void save_picture_command(HWND owner) {
    FILEDLG request;
    request.cbSize = sizeof request;
    request.fl = FDS_CENTER | FDS_SAVEAS_DIALOG;
    request.pszTitle = "Save picture.";
    request.pszOKButton = "Save";
    request.pfnDlgProc = WinDefFileDlgProc;
    const std::string initial = initial_file_name(request.pszTitle, "*.png");
    std::strncpy(request.szFullFile, initial.c_str(), sizeof request.szFullFile - 1);
    if (WinFileDlg(HWND_DESKTOP, owner, &request) == NULLHANDLE) return;
    // Cancel ends the command quietly; no folder is remembered and no message appears.
    if (request.lReturn != static_cast<LONG>(DID_OK)) return;
    request.szFullFile[sizeof request.szFullFile - 1] = '\0';
    const std::string path = request.szFullFile;
    if (path.empty()) return;
    remember_folder(request.pszTitle, path);

    std::string bytes, reason;
    bool ok = true;
    if (ends_with_svg(path))
        bytes = scene_as_svg();
    else
        ok = encode_current_picture(bytes, &reason);
    // Writing is tried only after successful encoding, so a failed encoding leaves an existing
    // file untouched and its reason stays in the message.
    if (ok) ok = write_file_replacing(path, bytes, &reason);
    if (!ok) {
        const std::string text = "The picture could not be saved to " + path + ": " + reason + ".";
        WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
    }
}
