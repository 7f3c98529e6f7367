// The diagonal that the line table lays along in each cell, worked out from the dots
// alone, for pictures that split every cell in two but draw none of the table's lines.
// Reads the dots; writes only the array it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

// For every cell (i, j) of b, 0 <= i < nu, 0 <= j < nv, element i * nv + j: 1 when
// construct_body_lines joins its corners 2 and 4, 0 when it joins 1 and 3, chosen from
// the same cell orientations. Empty when the grid has no cells or more than the dots.
void cell_diagonals(const body& b, std::vector<uint8_t>& along_24);
