// Settings kept between runs in the user's profile: the options, the last folder of
// each file dialog and the recent files. Reads and writes only the profile; the shell
// applies what it reads.
#pragma once

#include <string>

#include "platform/pm_types.h"

// A 0/1 option saved under `key`; `fallback` when none was saved or it is not 0 or 1.
int16_t saved_option(const char* key, int16_t fallback);
void save_option(const char* key, int16_t value);
// Options of the View menu that live in the shell flags, and File > OBJ Triangles,
// restored with their check marks at window creation.
void restore_saved_options(HWND client);

// The initial name for a file dialog: `mask` inside the folder that dialog chose last,
// or `mask` alone before the first choice.
std::string initial_file_name(const char* dialog, const char* mask);
// Remembers the folder of `path` for that dialog.
void remember_folder(const char* dialog, const std::string& path);

// Any setting as text, for the modules that keep their own; empty when none was saved.
std::string saved_text(const char* section, const char* key);
void save_text(const char* section, const char* key, const std::string& value);
