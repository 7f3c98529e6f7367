// The ASCII Input and ASCII Output commands: the file dialog, then the reader or writer.
#pragma once

#include "platform/pm_types.h"

void ascii_input_command(HWND owner);
void ascii_output_command(HWND owner);
