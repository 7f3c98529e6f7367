// The diagonal that the line table lays along in each cell, worked out from the dots
// alone, for pictures that split every cell in two but draw none of the table's lines.
// Reads the dots; writes only the array it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vector_lanes.h"
#include "model/model.h"

// For every cell (i, j) of b, 0 <= i < nu, 0 <= j < nv, element i * nv + j: 1 when
// construct_body_lines joins its corners 2 and 4, 0 when it joins 1 and 3, chosen from
// the same cell orientations. Empty when the grid has no cells or more than the dots.
void cell_diagonals(const body& b, std::vector<uint8_t>& along_24, vector_lanes lanes = vector_lanes::widest);

// The same diagonals a row of cells at a time, for a pass that takes the rows of a band
// in order: each row's orientations are then worked out once, those of the rows beside
// the band's first once more. The grid must have cells and no more of them than the dots.
class cell_diagonal_rows {
public:
    explicit cell_diagonal_rows(const body& b, vector_lanes lanes = vector_lanes::widest);
    ~cell_diagonal_rows();
    cell_diagonal_rows(const cell_diagonal_rows&) = delete;
    cell_diagonal_rows& operator=(const cell_diagonal_rows&) = delete;
    // The diagonals of cells (i, 0) to (i, nv - 1), 0 <= i < nu, into out[0 .. nv), as
    // cell_diagonals gives them.
    void row(int32_t i, uint8_t* out);

private:
    struct sweep;
    std::unique_ptr<sweep> s_;
};
