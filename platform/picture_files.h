// Pictures as the bytes of a file: pixels as PNG, and whatever is drawn on a vector
// page as SVG. Declared for the application, implemented by the raster and vector
// surfaces (platform/raster/, platform/svg/), which the programs link.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/drawing_surface.h"

// The PNG bytes of a picture of `width` x `height` 0xFFRRGGBB pixels, top row first.
// False, with a reason in `error`, when the picture is empty or the encoder fails.
bool encode_png_pixels(const uint32_t* pixels, int width, int height, std::string& bytes, std::string* error);

// The SVG document of what `draw` draws on a black page of `width` x `height` pixels.
std::string draw_svg_document(int width, int height, const std::function<void(drawing_surface& page)>& draw);
