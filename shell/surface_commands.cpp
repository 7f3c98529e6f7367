/*
 * Runs the Import and Export commands from file dialog to result. Both go through choose, which
 * also remembers the folder, and both turn a failure into a message box with the reason. Import
 * adds the file to the recent ones and redraws only after success; Export checks for active models
 * before it asks for a name.
 */
#include "shell/surface_commands.h"

#include <cstring>
#include <string>

#include "library/model_library.h"
#include "model/surface_formats.h"
#include "platform/pm.h"
#include "platform/raster/palette.h"
#include "shell/file_commands.h"
#include "shell/model_files.h"
#include "shell/settings.h"

export_settings_record export_settings;

namespace {

constexpr const char* import_filters =
    "Surfaces (*.csv *.tsv *.txt *.xyz *.dat *.npy *.npz *.vtk);;Height maps (*.csv *.tsv *.txt);;"
    "Grid point lists (*.xyz *.dat *.txt);;NumPy arrays (*.npy *.npz);;VTK structured grids (*.vtk);;All files (*)";
constexpr const char* export_filters =
    "Wavefront OBJ (*.obj);;Binary STL (*.stl);;Binary PLY (*.ply);;VTK structured grid (*.vtk)";

// The chosen file; false when the dialog failed or was cancelled.
bool choose(HWND owner, const char* title, const char* button, ULONG style, const char* filters, std::string& path) {
    FILEDLG request;
    request.cbSize = sizeof request;
    request.fl = FDS_CENTER | style;
    request.pszTitle = title;
    request.pszOKButton = button;
    request.pfnDlgProc = WinDefFileDlgProc;
    request.pszFilters = filters;
    // The dialog title doubles as the settings key, so Import and Export each keep their own
    // folder; changing a title loses the folder saved under it.
    const std::string initial = initial_file_name(title, "");
    std::strncpy(request.szFullFile, initial.c_str(), sizeof request.szFullFile - 1);
    // A null handle means the dialog failed, any other result than DID_OK that it was not
    // confirmed. Both leave `path` and the remembered folder unchanged.
    if (WinFileDlg(HWND_DESKTOP, owner, &request) == NULLHANDLE) return false;
    if (request.lReturn != static_cast<LONG>(DID_OK)) return false;
    // Ends the name inside the array before it is read as a C string, even if it fills the whole
    // field.
    request.szFullFile[sizeof request.szFullFile - 1] = '\0';
    path = request.szFullFile;
    if (!path.empty()) remember_folder(title, path);
    return !path.empty();
}

void report(HWND owner, const std::string& text) {
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
}

// Keeps the low 24 bits of the pixel: 0xFF102030 becomes 0x102030.
uint32_t palette_rgb(LONG colour) { return palette_pixel(colour) & 0xFFFFFF; }

}  // namespace

void import_command(HWND owner) {
    std::string path;
    if (!choose(owner, "Import surface.", "Import", FDS_OPEN_DIALOG, import_filters, path)) return;
    std::string problem;
    // A failed import returns before the file is noted and before the redraw.
    if (!import_surface_file(path, &problem)) {
        report(owner, "The surface could not be imported.\n" + problem);
        return;
    }
    note_recent_file(path);
    display_all(scene, 0);
}

void export_command(HWND owner) {
    if (active_models_to_export().empty()) {
        show_query_message("No active model is chosen.");
        return;
    }
    std::string path;
    if (!choose(owner, "Export models.", "Export", FDS_SAVEAS_DIALOG, export_filters, path)) return;
    // Done before the export, which takes its format from the extension: "part" becomes
    // "part.obj".
    path = with_default_extension(path, ".obj");
    const obj_faces faces = export_settings.obj_triangles == 1 ? obj_faces::triangles : obj_faces::quadrilaterals;
    std::string problem;
    // palette_rgb is handed over as a function, so the export can turn palette colours into RGB
    // without knowing the palette.
    if (!export_active_models(path, faces, palette_rgb, &problem)) report(owner, "The models could not be exported.\n" + problem);
}
