// NumPy arrays: .npy files of 32- or 64-bit floats, and .npz archives of them.
// Reading only; the result is an imported_grid, the scene is not touched.
#pragma once

#include <string>
#include <string_view>

#include "model/grid_import.h"

// A .npy file: a 2-D array (rows, columns) of heights, x and y being the column and row
// numbers, or a (3, rows, columns) array of x, y and z. Either byte order, C or Fortran
// order. False with "byte N: why": wrong magic, a header that is not NumPy's, another
// element type or shape, data shorter or longer than the shape says, NaN or infinities,
// too few or too many points.
bool read_npy(std::string_view bytes, imported_grid& out, std::string* reason);

// A .npz archive (numpy.savez, not compressed) with arrays "x", "y" and "z": z a 2-D
// array of heights, x and y either of z's shape or 1-D with one value per column (x)
// and per row (y). Without x and y, the column and row numbers. False with
// "byte N: why" or "x.npy, byte N: why" for a fault inside a member.
bool read_npz(std::string_view bytes, imported_grid& out, std::string* reason);
