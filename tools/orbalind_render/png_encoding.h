// The picture of a raster surface as the bytes of an 8-bit RGB PNG file, built in
// memory so that the caller can replace a file only once everything is there.
#pragma once

#include <string>

class raster_surface;

// Encodes `surface`, top row first. False, with a reason in `error`, when the surface is
// empty or the encoder fails.
bool encode_png(const raster_surface& surface, std::string& bytes, std::string* error);
