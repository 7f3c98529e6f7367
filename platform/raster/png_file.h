// Writes the picture of a raster surface as a PNG file: indexed colour in the fewest bits
// (1, 2, 4 or 8) for up to 256 colours, else 8-bit RGB. Reads only the surface; the
// caller decides the path and any atomic replace.
#pragma once

#include <cstdint>
#include <string>

#include "platform/picture_files.h"

class raster_surface;

// Encodes `surface`, top row first, as the bytes of a PNG file in memory, so that a
// caller can replace a file only once everything is there. False, with a reason in
// `error`, when the surface is empty or the encoder fails.
bool encode_png(const raster_surface& surface, std::string& bytes, std::string* error);
// encode_png_pixels (platform/picture_files.h) does the same for a bare picture.

// Writes `surface` to `path`, top row first. False, with a reason in `error` when it is
// not null, when the surface is empty or the file cannot be opened or written.
bool write_png(const raster_surface& surface, const std::string& path, std::string* error);
