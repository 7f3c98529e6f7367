#include "lines/cell_diagonals.h"

#include <algorithm>
#include <cassert>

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

// Edge vectors of a row, in double, laid out apart. A difference of two floats is worked
// out in float, as cell_orientations takes it, then held in double for the products.
struct edge_vectors {
    std::vector<double> x, y, z;
    explicit edge_vectors(size_t n) : x(n), y(n), z(n) {}
};

// The edges along dot row `d` (nv + 1 dots laid out apart), from each dot to the next.
void along_row(size_t nv, const row_of_vectors& d, edge_vectors& out) {
    const float *__restrict x = d.x.data(), *__restrict y = d.y.data(), *__restrict z = d.z.data();
    double *__restrict ox = out.x.data(), *__restrict oy = out.y.data(), *__restrict oz = out.z.data();
    for (size_t j = 0; j < nv; ++j) {
        ox[j] = x[j + 1] - x[j];
        oy[j] = y[j + 1] - y[j];
        oz[j] = z[j + 1] - z[j];
    }
}

// The edges across from dot row `low` to `high` at each of the nv + 1 columns.
void across_rows(size_t nv, const row_of_vectors& low, const row_of_vectors& high, edge_vectors& out) {
    const float *__restrict lx = low.x.data(), *__restrict ly = low.y.data(), *__restrict lz = low.z.data();
    const float *__restrict hx = high.x.data(), *__restrict hy = high.y.data(), *__restrict hz = high.z.data();
    double *__restrict ox = out.x.data(), *__restrict oy = out.y.data(), *__restrict oz = out.z.data();
    for (size_t j = 0; j <= nv; ++j) {
        ox[j] = hx[j] - lx[j];
        oy[j] = hy[j] - ly[j];
        oz[j] = hz[j] - lz[j];
    }
}

// One part of a cross product of two float vectors held in double: both products are
// exact, the difference is rounded to double and then stored as float, as vec_cross does.
inline float cross_part(double ay, double az, double by, double bz) { return static_cast<float>(ay * bz - az * by); }

// The orientations of the cells of one row from its edges, into `out`.
// cell_orientations crosses the edges of corners 1 to 4 (low[j], high[j], high[j + 1],
// low[j + 1]); with A the edge across at j, B the one at j + 1, L the lower edge and U
// the upper one: n1 = A x L, n3 = (-B) x (-U) = B x U, n2 = A x U, n4 = (-B) x (-L) = B x L.
// A float difference negated is the reversed difference, and the negations cancel in
// each product, so every part is the same number (a zero may change its sign, which no
// comparison of the orientations sees). The sums n1 + n3 and n2 + n4 of two floats are
// the same in float as in double stored as float: double holds more than twice float's
// digits, so the second rounding never changes the first.
[[gnu::always_inline]] inline void cross_sums(size_t nv, const double* __restrict ax, const double* __restrict ay, const double* __restrict az,
                const double* __restrict lx, const double* __restrict ly, const double* __restrict lz,
                const double* __restrict ux, const double* __restrict uy, const double* __restrict uz,
                float* __restrict ox, float* __restrict oy, float* __restrict oz, float* __restrict px,
                float* __restrict py, float* __restrict pz) {
    for (size_t j = 0; j < nv; ++j) {
        ox[j] = cross_part(ay[j], az[j], ly[j], lz[j]) + cross_part(ay[j + 1], az[j + 1], uy[j], uz[j]);
        oy[j] = cross_part(az[j], ax[j], lz[j], lx[j]) + cross_part(az[j + 1], ax[j + 1], uz[j], ux[j]);
        oz[j] = cross_part(ax[j], ay[j], lx[j], ly[j]) + cross_part(ax[j + 1], ay[j + 1], ux[j], uy[j]);
        px[j] = cross_part(ay[j], az[j], uy[j], uz[j]) + cross_part(ay[j + 1], az[j + 1], ly[j], lz[j]);
        py[j] = cross_part(az[j], ax[j], uz[j], ux[j]) + cross_part(az[j + 1], ax[j + 1], lz[j], lx[j]);
        pz[j] = cross_part(ax[j], ay[j], ux[j], uy[j]) + cross_part(ax[j + 1], ay[j + 1], lx[j], ly[j]);
    }
}

// The double products take twice as many cells at a time in AVX2's wider vectors, the
// same operations on the same numbers; the base instruction set's are kept for the
// processors without it, and for a caller that asks for them.
[[gnu::always_inline]] inline void orientations_of(size_t nv, const edge_vectors& across, const edge_vectors& lower,
                                                   const edge_vectors& upper, orientation_row& out) {
    cross_sums(nv, across.x.data(), across.y.data(), across.z.data(), lower.x.data(), lower.y.data(),
               lower.z.data(), upper.x.data(), upper.y.data(), upper.z.data(), out.o13.x.data(), out.o13.y.data(),
               out.o13.z.data(), out.o24.x.data(), out.o24.y.data(), out.o24.z.data());
}

void orientations_of_row_base(size_t nv, const edge_vectors& across, const edge_vectors& lower,
                              const edge_vectors& upper, orientation_row& out) {
    orientations_of(nv, across, lower, upper, out);
}

#if ORBALIND_AVX2_LANES
[[gnu::target("avx2")]] void orientations_of_row_wide(size_t nv, const edge_vectors& across,
                                                      const edge_vectors& lower, const edge_vectors& upper,
                                                      orientation_row& out) {
    orientations_of(nv, across, lower, upper, out);
}
#endif

void orientations_of_row(bool wide, size_t nv, const edge_vectors& across, const edge_vectors& lower,
                         const edge_vectors& upper, orientation_row& out) {
#if ORBALIND_AVX2_LANES
    if (wide) return orientations_of_row_wide(nv, across, lower, upper, out);
#endif
    (void)wide;
    orientations_of_row_base(nv, across, lower, upper, out);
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
// The cells 1 .. n - 2 of a row from the 13- and 24-orientations of the rows below and
// above: the 13-orientations of the cells at corners 1 and 3, the 24 at corners 4 and 2,
// as vec_dot takes them.
[[gnu::always_inline]] inline void inner_cells(size_t n, const float* __restrict d13x, const float* __restrict d13y,
                                               const float* __restrict d13z, const float* __restrict u13x,
                                               const float* __restrict u13y, const float* __restrict u13z,
                                               const float* __restrict d24x, const float* __restrict d24y,
                                               const float* __restrict d24z, const float* __restrict u24x,
                                               const float* __restrict u24y, const float* __restrict u24z,
                                               uint8_t* __restrict out) {
    for (size_t j = 1; j + 1 < n; ++j) {
        const float a = static_cast<float>(static_cast<double>(d13x[j - 1]) * u13x[j + 1] +
                                           static_cast<double>(d13y[j - 1]) * u13y[j + 1] +
                                           static_cast<double>(d13z[j - 1]) * u13z[j + 1]);
        const float c = static_cast<float>(static_cast<double>(d24x[j + 1]) * u24x[j - 1] +
                                           static_cast<double>(d24y[j + 1]) * u24y[j - 1] +
                                           static_cast<double>(d24z[j + 1]) * u24z[j - 1]);
        out[j] = !(a <= c);
    }
}

[[gnu::always_inline]] inline void inner_cells_of(size_t n, const orientation_row& down, const orientation_row& up,
                                                  uint8_t* out) {
    inner_cells(n, down.o13.x.data(), down.o13.y.data(), down.o13.z.data(), up.o13.x.data(), up.o13.y.data(),
                up.o13.z.data(), down.o24.x.data(), down.o24.y.data(), down.o24.z.data(), up.o24.x.data(),
                up.o24.y.data(), up.o24.z.data(), out);
}

void inner_cells_base(size_t n, const orientation_row& down, const orientation_row& up, uint8_t* out) {
    inner_cells_of(n, down, up, out);
}

#if ORBALIND_AVX2_LANES
[[gnu::target("avx2")]] void inner_cells_wide(size_t n, const orientation_row& down, const orientation_row& up,
                                              uint8_t* out) {
    inner_cells_of(n, down, up, out);
}
#endif

// The diagonals of the cells of a row that has rows of cells below and above it, into
// `out`, as diagonal_joins_24 chooses them: the cells with neighbours on every side in
// a straight loop, the two at the ends of the row one by one.
void inner_row_diagonals(bool wide, int32_t nu, int32_t nv, const three_rows& o, int32_t i, uint8_t* out) {
    const orientation_row& down = *o.rows[(i - 1) % 3];
    const orientation_row& up = *o.rows[(i + 1) % 3];
#if ORBALIND_AVX2_LANES
    if (wide)
        inner_cells_wide(size_t(nv), down, up, out);
    else
#endif
        inner_cells_base(size_t(nv), down, up, out);
    (void)wide;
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

struct cell_diagonal_rows::sweep {
    const body& b;
    size_t nv;
    row_of_vectors low, high;
    edge_vectors across, lower, upper;
    orientation_row r0, r1, r2;
    three_rows o{{&r0, &r1, &r2}};
    int32_t in_slot[3] = {-1, -1, -1};  // the row of cells each slot holds
    int32_t computed = -2;              // the last row computed
    bool wide;                          // in AVX2's vectors

    sweep(const body& body, bool wide_vectors)
        : b(body), nv(size_t(body.nv)), low(nv + 1), high(nv + 1), across(nv + 1), lower(nv), upper(nv), r0(nv),
          r1(nv), r2(nv), wide(wide_vectors) {}

    // Row i of cells, from the rows of dots i and i + 1, into slot i % 3; when the rows
    // come in order the upper dots and edges of one are the lower ones of the next.
    void ensure(int32_t i) {
        if (in_slot[i % 3] == i) return;
        if (i != computed + 1) {
            dot_row(b, i, high);
            along_row(nv, high, upper);
        }
        computed = i;
        std::swap(low, high);
        std::swap(lower, upper);
        dot_row(b, i + 1, high);
        along_row(nv, high, upper);
        across_rows(nv, low, high, across);
        orientations_of_row(wide, nv, across, lower, upper, *o.rows[i % 3]);
        in_slot[i % 3] = i;
    }
};

cell_diagonal_rows::cell_diagonal_rows(const body& b, vector_lanes lanes)
    : s_(std::make_unique<sweep>(b, avx2_lanes(lanes))) {
    assert(b.nu >= 1 && b.nv >= 1 && (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1) <= b.dots.size());
}

cell_diagonal_rows::~cell_diagonal_rows() = default;

void cell_diagonal_rows::row(int32_t i, uint8_t* out) {
    sweep& s = *s_;
    const int32_t nu = s.b.nu, nv = s.b.nv;
    if (i > 0) s.ensure(i - 1);
    s.ensure(i);
    if (i + 1 < nu) s.ensure(i + 1);
    if (i > 0 && i + 1 < nu) {
        inner_row_diagonals(s.wide, nu, nv, s.o, i, out);
        return;
    }
    for (int32_t j = 0; j < nv; ++j) out[j] = diagonal_joins_24(nu, nv, s.o, i, j);
}

void cell_diagonals(const body& b, std::vector<uint8_t>& along_24, vector_lanes lanes) {
    along_24.clear();
    if (b.nu < 1 || b.nv < 1 || (int64_t(b.nu) + 1) * (int64_t(b.nv) + 1) > b.dots.size()) return;
    along_24.resize(size_t(b.nu) * size_t(b.nv));
    // Each piece computes the orientations of a row or two beyond its own again.
    const int64_t rows_per_piece = std::max<int64_t>(4, 32768 / b.nv);
    parallel_ranges(b.nu, rows_per_piece, [&](int64_t first, int64_t last) {
        cell_diagonal_rows rows(b, lanes);
        for (int32_t i = int32_t(first); i < int32_t(last); ++i) rows.row(i, &along_24[size_t(i) * size_t(b.nv)]);
    });
}
