// The Save Picture command: the current picture into a PNG file, or, for a name ending
// in ".svg", the same scene redrawn as an SVG document.
#pragma once

#include "platform/pm_types.h"

void save_picture_command(HWND owner);
