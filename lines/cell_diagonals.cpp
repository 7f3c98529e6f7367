#include "lines/cell_diagonals.h"

#include <algorithm>

#include "lines/orientation.h"
#include "platform/parallel_loops.h"

void cell_diagonals(const body& b, std::vector<uint8_t>& along_24) {
    along_24.clear();
    if (b.nu < 1 || b.nv < 1 || (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1) > b.dots.size()) return;
    along_24.resize(size_t(b.nu) * size_t(b.nv));
    // Each piece computes the orientations of a row or two beyond its own again.
    const int64_t rows_per_piece = std::max<int64_t>(4, 32768 / b.nv);
    parallel_ranges(b.nu, rows_per_piece, [&](int64_t first, int64_t last) {
        orientation_rows o(b);
        if (first > 0) o.compute(int32_t(first - 1));
        o.compute(int32_t(first));
        for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
            if (i + 1 < b.nu) o.compute(i + 1);
            for (int32_t j = 0; j < b.nv; ++j) along_24[size_t(i) * size_t(b.nv) + size_t(j)] = diagonal_joins_24(b.nu, b.nv, o, i, j);
        }
    });
}
