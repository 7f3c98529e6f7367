// Outline fonts found through fontconfig and loaded with FreeType once per process,
// the outlines of their characters in em units, and the one-bit rasterising of one
// transformed outline clipped to a region. Used from one thread; draws into no surface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm_types.h"
#include "platform/raster/pixel_rect.h"

// One character's outline in em units (the em is 1 x 1), y upwards, origin on the baseline.
struct glyph_outline {
    std::vector<double> x, y;          // on- and off-curve points
    std::vector<uint8_t> tags;         // the font engine's point tags
    std::vector<int> contour_ends;     // index of the last point of each contour
    int flags = 0;                     // the font engine's outline flags
    double advance = 0;                // pen advance along the baseline
};

class outline_font {
public:
    virtual ~outline_font() = default;
    // Highest ascent and lowest descent of the face (em units, both >= 0).
    double ascender = 0.8;
    double descender = 0.2;
    // The outline of byte `c` (ISO 8859-1); an empty outline when the face has none.
    virtual const glyph_outline& glyph(unsigned char c) const = 0;
};

struct font_match {
    const outline_font* font = nullptr;  // null when no scalable font is installed
    bool exact = false;                  // found for the face itself, not a serif stand-in
};

// The font for a face name ("Tms Rmn" is looked up as Times); a scalable serif font when
// the face is not installed. Found through fontconfig, or through the answer a former run
// kept in the user's cache folder while nothing fontconfig reads has changed (see
// font_cache.h). Loaded on first use and kept for the life of the process:
// the fonts are a process-wide cache of the installed font files, which no scene reset
// clears, so the pointer stays valid and the answer for a face never changes.
font_match find_outline_font(const std::string& face);

// Maps em units to device pixels: device = (xx u + xy v, yx u + yy v) plus the origin.
struct text_matrix {
    double xx = 1, xy = 0, yx = 0, yy = 1;
};

// Em units to device pixels for a character box (16.16 device units), a baseline
// direction and a shear: the box scales, the shear slants the upright strokes along
// (x, y), the angle turns the baseline.
text_matrix make_text_matrix(SIZEF box, GRADIENTL angle, POINTL shear);

// The pixels of one rasterised character: bit (col, row) is device pixel
// (x0 + col, y0 + row), rows counted upwards.
struct glyph_mask {
    int64_t x0 = 0, y0 = 0;
    int width = 0, height = 0, pitch = 0;
    std::vector<unsigned char> bits;  // rows top first, as the font engine writes them
    bool on(int col, int row) const {
        return (bits[static_cast<size_t>(height - 1 - row) * pitch + (col >> 3)] & (0x80 >> (col & 7))) != 0;
    }
};

// Rasterises `glyph` transformed by `m` with its origin at device (ox, oy), without
// anti-aliasing, keeping the part inside `clip`; a pixel is on when the outline covers
// it (with the engine's drop-out control for thin strokes). False when nothing of it is
// inside, or when the glyph is too large to rasterise (over about 200000 pixels).
bool rasterize_glyph(const glyph_outline& glyph, const text_matrix& m, double ox, double oy,
                     const pixel_rect& clip, glyph_mask& out);
