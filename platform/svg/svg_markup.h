// The text pieces of an SVG document: numbers, colours and escaped character data.
// Pure string building; knows nothing of drawing state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends `v` with at most `decimals` (0..6) decimals and no trailing zeros ("3", "-0.5",
// "12.25"). A value that rounds to zero is written "0"; `v` must be finite.
void append_number(std::string& out, double v, int decimals = 2);
// Appends an integer.
void append_number(std::string& out, int64_t v);

// "#rrggbb" of a 0xFFRRGGBB pixel.
std::string colour_text(uint32_t pixel);

// Appends `text` (bytes in ISO 8859-1) as XML character data or attribute text: the five
// markup characters as entities, bytes from 0x80 as their UTF-8 form. Control bytes that
// XML 1.0 cannot hold become a space, so the string keeps one character per byte.
void append_escaped(std::string& out, std::string_view text);
