// The Import and Export commands: surfaces of other programs' files into file models,
// and the active models out to mesh files. The file dialog, then model/surface_formats.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

struct export_settings_record {
    int16_t obj_triangles = 0;  // 1: OBJ faces are the triangles along the chosen diagonals
};
// Set by File > OBJ Triangles; read by Export.
extern export_settings_record export_settings;

// Asks for a surface file and builds it as a file model in the first free record, then
// redraws the scene; a file that cannot be imported gets a message naming the file, the
// place and the reason, and the scene stays as it was.
void import_command(HWND owner);

// Asks for a file name and writes the active models there, in the format of its
// extension (.obj when it has none); "No active model is chosen." when there is none.
void export_command(HWND owner);
