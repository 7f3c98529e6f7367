// The ASCII Input and ASCII Output commands: the file dialog, then the reader or writer.
#pragma once

#include <string>

#include "platform/pm_types.h"

void ascii_input_command(HWND owner);
void ascii_output_command(HWND owner);

// `path` as a save dialog hands it back, with `extension` (".dat") added when the
// file's own name has none; a name that has one is kept as typed.
std::string with_default_extension(const std::string& path, const char* extension);
