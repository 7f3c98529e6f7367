// A surface read from another program's file, on its way to becoming a model: the
// grid of points every importer produces, the size rule all importers share, and the
// step that builds a file model from it in the first free ASCII record.
// Readers fill an imported_grid and touch no scene state; only install_imported_grid does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

// Points along u are the columns of the file's grid, points along v its rows:
// point (i, j), column i, row j, becomes dot (i, j) of the model.
struct imported_grid {
    int32_t columns = 0;  // points along u: nu + 1
    int32_t rows = 0;     // points along v: nv + 1
    // x, y, z of point (i, j) at index j * columns + i (rows one after another, as files
    // store them).
    std::vector<float> x, y, z;
};

// Most points along one side of an imported grid.
constexpr int64_t largest_import_side = 16384;
// Fewest points along one side: a surface needs at least two cells each way.
constexpr int64_t smallest_import_side = 3;

// Whether a grid of columns x rows points may be built: at least 3 and at most 16384
// points along each side, and the model's arrays within the machine's memory. Asked
// before a reader allocates anything for the points; false with a reason that gives
// the size.
bool check_import_size(int64_t columns, int64_t rows, std::string* reason);

// Bytes a model of columns x rows points takes: its import buffer, dots, projected dots
// and line table.
uint64_t import_bytes_needed(int64_t columns, int64_t rows);

// The model name taken from a file path: the file name without folder and last
// extension, blanks turned into '_', cut to the name limit; "Imported" when nothing is left.
std::string model_name_from_path(std::string_view path);

// Builds a model from `grid` in the first free ASCII record as ASCII Input builds a
// loaded one (links, wire box, projection, line table; in use, not active, body axes on,
// body frame the world axes), named `name` and drawn in `colour`, and reprojects it.
// Returns the record; -1 with `reason` when every record is taken (the scene is then unchanged).
int install_imported_grid(const imported_grid& grid, const std::string& name, LONG colour, std::string* reason);

// The first non-finite value among x, y and z, as an index into the arrays; -1 when all
// are finite.
int64_t first_non_finite(const imported_grid& grid);
