#include "lines/cell_diagonals.h"

#include <algorithm>

#include "lines/orientation.h"
#include "platform/parallel_loops.h"

namespace {

struct cell_orientation {
    vec3 o13, o24;
};

// The orientations of three rows of cells, row i in slot i % 3, so that each cell's
// are computed once for the rows on either side of it.
class orientation_rows {
public:
    explicit orientation_rows(const body& b) : b_(b), rows_(3 * size_t(b.nv)) {}
    // Row i of cells, as the line table works them out: both orientations of a cell at
    // once, from its corners in the rows of dots i and i + 1.
    void compute(int32_t i) {
        const dot* low = &b_.dots[i * (b_.nv + 1) + 1];
        const dot* high = low + (b_.nv + 1);
        for (int32_t j = 0; j < b_.nv; ++j) {
            cell_orientation& c = rows_[index(i, j)];
            cell_orientations(low[j], high[j], high[j + 1], low[j + 1], c.o13, c.o24);
        }
    }
    const cell_orientation& at(int32_t i, int32_t j) const { return rows_[index(i, j)]; }

private:
    size_t index(int32_t i, int32_t j) const { return size_t(i % 3) * size_t(b_.nv) + size_t(j); }
    const body& b_;
    std::vector<cell_orientation> rows_;
};

}  // namespace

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
