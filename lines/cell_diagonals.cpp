#include "lines/cell_diagonals.h"

#include <algorithm>

#include "lines/orientation.h"
#include "platform/parallel_loops.h"

namespace {

// Three numbers a cell or a dot has, laid out apart along a row.
struct row_of_vectors {
    std::vector<float> x, y, z;
    explicit row_of_vectors(size_t n) : x(n), y(n), z(n) {}
};

// Both orientations of the cells of one row, as cell_orientations gives them.
struct orientation_row {
    row_of_vectors o13, o24;
    explicit orientation_row(size_t n) : o13(n), o24(n) {}
};

// a.y * b.z - a.z * b.y and its like, formed in double and stored as float, as
// vec_cross does.
inline float cross_part(float ay, float az, float by, float bz) {
    return static_cast<float>(static_cast<double>(ay) * bz - static_cast<double>(az) * by);
}

inline float sum_part(float a, float b) { return static_cast<float>(static_cast<double>(a) + b); }

// The orientations of the cells between the dot rows `low` and `high` (nv + 1 dots each,
// laid out apart), into `out`: the operations of cell_orientations in the same order, on
// straight arrays so that the compiler takes several cells at once.
void orientations_of_row(size_t nv, const row_of_vectors& low, const row_of_vectors& high, orientation_row& out) {
    const float *__restrict lx = low.x.data(), *__restrict ly = low.y.data(), *__restrict lz = low.z.data();
    const float *__restrict hx = high.x.data(), *__restrict hy = high.y.data(), *__restrict hz = high.z.data();
    float *__restrict ax = out.o13.x.data(), *__restrict ay = out.o13.y.data(), *__restrict az = out.o13.z.data();
    float *__restrict bx = out.o24.x.data(), *__restrict by = out.o24.y.data(), *__restrict bz = out.o24.z.data();
    for (size_t j = 0; j < nv; ++j) {
        // Corners 1 to 4: low[j], high[j], high[j + 1], low[j + 1].
        const float d21x = hx[j] - lx[j], d21y = hy[j] - ly[j], d21z = hz[j] - lz[j];
        const float d43x = lx[j + 1] - hx[j + 1], d43y = ly[j + 1] - hy[j + 1], d43z = lz[j + 1] - hz[j + 1];
        const float d41x = lx[j + 1] - lx[j], d41y = ly[j + 1] - ly[j], d41z = lz[j + 1] - lz[j];
        const float d23x = hx[j] - hx[j + 1], d23y = hy[j] - hy[j + 1], d23z = hz[j] - hz[j + 1];
        const float d32x = hx[j + 1] - hx[j], d32y = hy[j + 1] - hy[j], d32z = hz[j + 1] - hz[j];
        const float d14x = lx[j] - lx[j + 1], d14y = ly[j] - ly[j + 1], d14z = lz[j] - lz[j + 1];
        // n1 = d21 x d41, n3 = d43 x d23, n2 = d21 x d32, n4 = d43 x d14.
        const float n1x = cross_part(d21y, d21z, d41y, d41z), n1y = cross_part(d21z, d21x, d41z, d41x),
                    n1z = cross_part(d21x, d21y, d41x, d41y);
        const float n3x = cross_part(d43y, d43z, d23y, d23z), n3y = cross_part(d43z, d43x, d23z, d23x),
                    n3z = cross_part(d43x, d43y, d23x, d23y);
        const float n2x = cross_part(d21y, d21z, d32y, d32z), n2y = cross_part(d21z, d21x, d32z, d32x),
                    n2z = cross_part(d21x, d21y, d32x, d32y);
        const float n4x = cross_part(d43y, d43z, d14y, d14z), n4y = cross_part(d43z, d43x, d14z, d14x),
                    n4z = cross_part(d43x, d43y, d14x, d14y);
        ax[j] = sum_part(n1x, n3x);
        ay[j] = sum_part(n1y, n3y);
        az[j] = sum_part(n1z, n3z);
        bx[j] = sum_part(n2x, n4x);
        by[j] = sum_part(n2y, n4y);
        bz[j] = sum_part(n2z, n4z);
    }
}

// The orientations of three rows of cells, row i in slot i % 3.
struct three_rows {
    orientation_row* rows[3];
    cell_orientation at(int32_t i, int32_t j) const {
        const orientation_row& r = *rows[i % 3];
        const size_t k = size_t(j);
        return {{r.o13.x[k], r.o13.y[k], r.o13.z[k]}, {r.o24.x[k], r.o24.y[k], r.o24.z[k]}};
    }
};

// The diagonals of the cells of a row that has rows of cells below and above it, into
// `out`, as diagonal_joins_24 chooses them: the cells with neighbours on every side in
// a straight loop, the two at the ends of the row one by one.
void inner_row_diagonals(int32_t nu, int32_t nv, const three_rows& o, int32_t i, uint8_t* __restrict out) {
    const orientation_row& down = *o.rows[(i - 1) % 3];
    const orientation_row& up = *o.rows[(i + 1) % 3];
    const float *__restrict d13x = down.o13.x.data(), *__restrict d13y = down.o13.y.data(),
                            *__restrict d13z = down.o13.z.data();
    const float *__restrict u13x = up.o13.x.data(), *__restrict u13y = up.o13.y.data(),
                            *__restrict u13z = up.o13.z.data();
    const float *__restrict d24x = down.o24.x.data(), *__restrict d24y = down.o24.y.data(),
                            *__restrict d24z = down.o24.z.data();
    const float *__restrict u24x = up.o24.x.data(), *__restrict u24y = up.o24.y.data(),
                            *__restrict u24z = up.o24.z.data();
    for (int32_t j = 1; j + 1 < nv; ++j) {
        // The 13-orientations of the cells at corners 1 and 3, the 24 at corners 4 and 2,
        // as vec_dot takes them.
        const float a = static_cast<float>(static_cast<double>(d13x[j - 1]) * u13x[j + 1] +
                                           static_cast<double>(d13y[j - 1]) * u13y[j + 1] +
                                           static_cast<double>(d13z[j - 1]) * u13z[j + 1]);
        const float c = static_cast<float>(static_cast<double>(d24x[j + 1]) * u24x[j - 1] +
                                           static_cast<double>(d24y[j + 1]) * u24y[j - 1] +
                                           static_cast<double>(d24z[j + 1]) * u24z[j - 1]);
        out[j] = !(a <= c);
    }
    out[0] = diagonal_joins_24(nu, nv, o, i, 0);
    if (nv > 1) out[nv - 1] = diagonal_joins_24(nu, nv, o, i, nv - 1);
}

// The dots of row i of the grid laid out apart into `out`.
void dot_row(const body& b, int32_t i, row_of_vectors& out) {
    const dot* d = &grid_dot(b, i, 0);
    for (size_t j = 0; j < out.x.size(); ++j) {
        out.x[j] = d[j].x;
        out.y[j] = d[j].y;
        out.z[j] = d[j].z;
    }
}

}  // namespace

void cell_diagonals(const body& b, std::vector<uint8_t>& along_24) {
    along_24.clear();
    if (b.nu < 1 || b.nv < 1 || (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1) > b.dots.size()) return;
    along_24.resize(size_t(b.nu) * size_t(b.nv));
    const size_t nv = size_t(b.nv);
    // Each piece computes the orientations of a row or two beyond its own again.
    const int64_t rows_per_piece = std::max<int64_t>(4, 32768 / b.nv);
    parallel_ranges(b.nu, rows_per_piece, [&](int64_t first, int64_t last) {
        row_of_vectors low(nv + 1), high(nv + 1);
        orientation_row r0(nv), r1(nv), r2(nv);
        const three_rows o{{&r0, &r1, &r2}};
        // Row i of cells, from the rows of dots i and i + 1, into slot i % 3.
        auto compute = [&](int32_t i) {
            dot_row(b, i, low);
            dot_row(b, i + 1, high);
            orientations_of_row(nv, low, high, *o.rows[i % 3]);
        };
        if (first > 0) compute(int32_t(first - 1));
        compute(int32_t(first));
        for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
            if (i + 1 < b.nu) compute(i + 1);
            uint8_t* out = &along_24[size_t(i) * nv];
            if (i > 0 && i + 1 < b.nu) {
                inner_row_diagonals(b.nu, b.nv, o, i, out);
                continue;
            }
            for (int32_t j = 0; j < b.nv; ++j) out[j] = diagonal_joins_24(b.nu, b.nv, o, i, j);
        }
    });
}
