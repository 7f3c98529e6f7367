// Grid point lists: "x y z" on each line, a blank line between rows of the grid, as
// plotting programs read surfaces. Reading only; the scene is not touched.
#pragma once

#include <string>
#include <string_view>

#include "model/grid_import.h"

// Reads `text` into `out`: the k-th point of the r-th row (both from 0) is point
// (column k, row r). One or more blank lines end a row; '#' starts a comment. Every row
// must have as many points as the first. False with "line L: why" or the grid's size:
// lines of other than three numbers, words, NaN and infinities, ragged rows, too few or
// too many points.
bool read_point_list(std::string_view text, imported_grid& out, std::string* reason);
