// Model files opened without the file dialog: named on the command line, dropped on the
// window or chosen from File > Recent Files; and the list of recent files itself.
// Reads files into the ASCII set and keeps the recent list in the profile.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"
#include "resources/resource_ids.h"

constexpr int recent_files_kept = IDM_RECENT_LAST - IDM_RECENT_FIRST + 1;

// The files named on the command line, read once the title has been shown.
extern std::vector<std::string> startup_files;

// Reads each file (an ASCII model file as ASCII Input does, a surface of another format
// as Import does, by its extension or content), after setting the observer to its
// defaults when it was never set, then shows every model. A file that cannot be read gets the input
// error message with its name and reason, and the others are still read.
void open_model_files(HWND client, const std::vector<std::string>& paths);

// The recent files, newest first, as the profile keeps them.
const std::vector<std::string>& recent_files();
// `path` was read or written: it moves to the top of the list, the list is saved and
// the menu shows it. Empty paths are ignored.
void note_recent_file(const std::string& path);
// Reads the list from the profile and shows it in the menu (window creation).
void load_recent_files(HWND client);
// The path behind a Recent Files item; null for any other id or an empty place.
const std::string* recent_file_of(USHORT id);
