// Whole-file reading and a save that never destroys the old file.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file; false with the system's reason when it cannot be read.
bool read_whole_file(const std::string& path, std::string& text, std::string* reason);

// Writes `data` to a temporary file beside `path`, flushes it to the disk and renames
// it over `path` only when everything was written. On any failure the temporary file
// is removed, the old file stays as it was, and `reason` says what went wrong.
bool write_file_replacing(const std::string& path, std::string_view data, std::string* reason);
