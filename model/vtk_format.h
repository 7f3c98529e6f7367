// Legacy VTK structured grids (.vtk) of one layer of points: the reader of ASCII and
// binary files into an imported_grid, and the writer of one model. Neither touches the
// scene.
#pragma once

#include <string>
#include <string_view>

#include "model/grid_import.h"
#include "model/model.h"

// Reads "DATASET STRUCTURED_GRID" with DIMENSIONS nx ny 1 and POINTS nx*ny float or
// double, ASCII or BINARY (big-endian); point (i, j) is the (j nx + i)-th point. What
// follows the points (point or cell data) is not read. False with "line L: why" in the
// header, "byte N: why" in binary data: wrong first line, another data set, more than
// one layer, counts that do not match, truncated data, NaN or infinities, too few or too
// many points.
bool read_vtk(std::string_view bytes, imported_grid& out, std::string* reason);

// The model as a binary structured grid of (nu+1) x (nv+1) x 1 points, dot (i, j) the
// (j (nu+1) + i)-th point, `name` (one line) as the title; the points as float, so that
// reading the file back gives them bit for bit.
std::string write_vtk(const model& m, std::string_view name);
