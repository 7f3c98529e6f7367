// Height maps: a matrix of heights as text, one row per line, the values separated by
// blanks, tabs, commas or semicolons, with or without a header row of column names.
// Reading only; the result is an imported_grid, the scene is not touched.
#pragma once

#include <string>
#include <string_view>

#include "model/grid_import.h"

// Reads `text` into `out`: z of point (column c, row r) is the value in line r, field c
// (counted from 0 among the data lines); x is c and y is r. When the first cell holds
// the number of columns after it, and the rest of the first row and of the first column
// both run strictly one way, they are the x and the y coordinates instead (the
// nonuniform matrix layout). Blank lines and lines starting with '#' are skipped; a first
// line without any number is a header. False with "line L (row R), column C: why" or
// the grid's size: missing values, words, NaN and infinities, ragged rows, too few or
// too many points.
bool read_height_map(std::string_view text, imported_grid& out, std::string* reason);
