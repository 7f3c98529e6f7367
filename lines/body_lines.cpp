// Sections: line numbers; the grid being built; cell orientations near the sweep;
// laying out a cell (ends, kinds, diagonal); the wings of grid lines; the silhouette
// test; the passes; grids without cells.
#include "lines/body_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lines/eye_point.h"
#include "lines/line_queue.h"
#include "lines/orientation.h"
#include "platform/parallel_loops.h"

// ---- Line numbers -----------------------------------------------------------------

namespace {

// Number of lines before row i's cells start numbering their diagonals.
int32_t row_base(int32_t i, int32_t nv) { return 3 * nv * i + nv + i; }

}  // namespace

int32_t diag_line_index(int32_t i, int32_t j, const body& b) {
    if (i == 0) return j == 0 ? 1 : 4 * j + 2;
    return row_base(i, b.nv) + (j == 0 ? 1 : 3 * j + 2);
}

int32_t row_line_index(int32_t i, int32_t j, const body& b) {
    if (i == 0) return j == 0 ? 4 : 4 * j + 5;
    if (i == 1) return j == 0 ? 2 : 4 * j + 3;
    return row_base(i - 1, b.nv) + (j == 0 ? 2 : 3 * j + 3);
}

int32_t next_row_line_index(int32_t i, int32_t j, const body& b) { return row_line_index(i + 1, j, b); }

int32_t col_line_index(int32_t i, int32_t j, const body& b) {
    if (i == 0) {
        if (j == 0) return 5;
        return j == 1 ? 3 : 4 * j;
    }
    if (j == 0) return row_base(i, b.nv) + 4;
    return row_base(i, b.nv) + (j == 1 ? 3 : 3 * j + 1);
}

int32_t next_col_line_index(int32_t i, int32_t j, const body& b) { return col_line_index(i, j + 1, b); }

void set_line_ends(int32_t number, body_proj& p, pdot* from, pdot* to) {
    surf_line& line = p.lines[number];
    line.from = from ? p.pdots.number_of(from) : 0;
    line.to = to ? p.pdots.number_of(to) : 0;
}

namespace {

template <typename T>
const T* numbered(const mesh_array<T>& a, int32_t n) {
    return n >= 1 && n <= a.size() ? &a[n] : nullptr;
}

}  // namespace

const pdot* line_from(const body_proj& p, const surf_line& l) { return numbered(p.pdots, l.from); }
const pdot* line_to(const body_proj& p, const surf_line& l) { return numbered(p.pdots, l.to); }
const surf_line* line_wing(const body_proj& p, const surf_line& l, int k) {
    const int32_t wings[4] = {l.wing1, l.wing2, l.wing3, l.wing4};
    return k >= 1 && k <= 4 ? numbered(p.lines, wings[k - 1]) : nullptr;
}

namespace {

// ---- The grid being built -----------------------------------------------------------

constexpr double silhouette_threshold = -1e-7;

struct grid {
    body& b;
    body_proj& p;
    vec3 seen_from;  // the point the cells' facing is judged from (cell_eye)
    vec3 e0;         // at distance r from the origin in the eye's direction
    int32_t nu, nv;

    int32_t number(int32_t i, int32_t j) const { return (nv + 1) * i + j + 1; }
    // The numbers a line record stores, 0 for none.
    int32_t num(const surf_line* l) const { return l ? p.lines.number_of(l) : 0; }
    int32_t num(const pdot* d) const { return p.pdots.number_of(d); }
    const dot& dot_at(int32_t i, int32_t j) const { return b.dots[number(i, j)]; }
    pdot* pdot_at(int32_t i, int32_t j) const { return &p.pdots[number(i, j)]; }
    surf_line* line(int32_t n) const { return &p.lines[n]; }
    surf_line* diag(int32_t i, int32_t j) const { return line(diag_line_index(i, j, b)); }
    surf_line* next_row(int32_t i, int32_t j) const { return line(next_row_line_index(i, j, b)); }
    surf_line* next_col(int32_t i, int32_t j) const { return line(next_col_line_index(i, j, b)); }
    surf_line* row(int32_t i, int32_t j) const { return line(row_line_index(i, j, b)); }
    surf_line* col(int32_t i, int32_t j) const { return line(col_line_index(i, j, b)); }
};

void set_wings(const grid& g, surf_line* line, surf_line* w1, surf_line* w2, surf_line* w3, surf_line* w4) {
    line->wing1 = g.num(w1);
    line->wing2 = g.num(w2);
    line->wing3 = g.num(w3);
    line->wing4 = g.num(w4);
}

void set_grid_line(const grid& g, surf_line* line, pdot* from, pdot* to) {
    line->flags = line_kind_grid;
    line->from = g.num(from);
    line->to = g.num(to);
}

// ---- Cell orientations near the sweep -----------------------------------------------
// The diagonal choice compares each cell with its corner neighbours, and the silhouette
// test with its neighbours above and to the right: the 13- and 24-orientations of three
// rows of cells are kept (orientation_rows), so each pass over a band of rows computes
// each once.

// The diagonal codes of two rows of cells: the row whose wings are being set and the
// row above it, which may belong to another thread's band and so is not read back
// from the table.
class code_rows {
public:
    explicit code_rows(int32_t nv) : nv_(nv), rows_(2 * static_cast<size_t>(nv)) {}
    // Replaces row i - 2.
    void set(int32_t i, int32_t j, uint32_t code) { rows_[index(i, j)] = static_cast<uint8_t>(code); }
    uint32_t operator()(int32_t i, int32_t j) const { return rows_[index(i, j)]; }

private:
    size_t index(int32_t i, int32_t j) const { return static_cast<size_t>(i % 2) * nv_ + j; }

    int32_t nv_;
    std::vector<uint8_t> rows_;
};

// ---- Laying out a cell --------------------------------------------------------------

// The diagonal of cell (i, j), from the kept orientations (corner_agreement_13 and _24).
uint32_t choose_diagonal(const grid& g, const orientation_rows& o, int32_t i, int32_t j) {
    return diagonal_joins_24(g.nu, g.nv, o, i, j) ? diagonal_24 : diagonal_13;
}

void lay_out_cell(grid& g, int32_t i, int32_t j, uint32_t code) {
    pdot* c1 = g.pdot_at(i, j);
    pdot* c2 = g.pdot_at(i + 1, j);
    pdot* c3 = g.pdot_at(i + 1, j + 1);
    pdot* c4 = g.pdot_at(i, j + 1);

    surf_line* d = g.diag(i, j);
    d->flags = line_kind_diagonal | (code << line_diagonal_shift);
    if (code == diagonal_13) {
        d->from = g.num(c1);
        d->to = g.num(c3);
        set_wings(g, d, g.col(i, j), g.next_row(i, j), g.next_col(i, j), g.row(i, j));
    } else {
        d->from = g.num(c2);
        d->to = g.num(c4);
        set_wings(g, d, g.next_row(i, j), g.next_col(i, j), g.row(i, j), g.col(i, j));
    }

    set_grid_line(g, g.next_row(i, j), c2, c3);
    set_grid_line(g, g.next_col(i, j), c3, c4);
    if (i == 0) set_grid_line(g, g.row(i, j), c4, c1);
    if (j == 0) set_grid_line(g, g.col(i, j), c1, c2);
}

// ---- Wings of grid lines --------------------------------------------------------------
// The first pair is the triangle beyond the line (the cell above or to the right), the
// second the triangle of the cell that laid the line out; a border line has one pair.

void next_row_wings(grid& g, const code_rows& code, int32_t i, int32_t j) {
    surf_line* line = g.next_row(i, j);
    surf_line *w1 = nullptr, *w2 = nullptr;
    if (i <= g.nu - 2) {
        if (code(i + 1, j) == diagonal_13) {
            w1 = g.diag(i + 1, j);
            w2 = g.next_col(i + 1, j);
        } else {
            w1 = g.col(i + 1, j);
            w2 = g.diag(i + 1, j);
        }
    }
    if (code(i, j) == diagonal_13)
        set_wings(g, line, w1, w2, g.diag(i, j), g.col(i, j));
    else
        set_wings(g, line, w1, w2, g.next_col(i, j), g.diag(i, j));
}

void next_col_wings(grid& g, const code_rows& code, int32_t i, int32_t j) {
    surf_line* line = g.next_col(i, j);
    surf_line *w1 = nullptr, *w2 = nullptr;
    if (j <= g.nv - 2) {
        if (code(i, j + 1) == diagonal_13) {
            w1 = g.next_row(i, j + 1);
            w2 = g.diag(i, j + 1);
        } else {
            w1 = g.diag(i, j + 1);
            w2 = g.row(i, j + 1);
        }
    }
    if (code(i, j) == diagonal_13)
        set_wings(g, line, w1, w2, g.row(i, j), g.diag(i, j));
    else
        set_wings(g, line, w1, w2, g.diag(i, j), g.next_row(i, j));
}

// Row 0 and column 0 lines: their single triangle, wing1 meeting the `to` end.
void row_line_wings(grid& g, const code_rows& code, int32_t i, int32_t j) {
    if (code(i, j) == diagonal_13)
        set_wings(g, g.row(i, j), g.diag(i, j), g.next_col(i, j), nullptr, nullptr);
    else
        set_wings(g, g.row(i, j), g.col(i, j), g.diag(i, j), nullptr, nullptr);
}

void col_line_wings(grid& g, const code_rows& code, int32_t i, int32_t j) {
    if (code(i, j) == diagonal_13)
        set_wings(g, g.col(i, j), g.next_row(i, j), g.diag(i, j), nullptr, nullptr);
    else
        set_wings(g, g.col(i, j), g.diag(i, j), g.row(i, j), nullptr, nullptr);
}

// ---- Silhouette test ----------------------------------------------------------------------

// An interior line whose two cells face the eye from opposite sides lies on the visual
// boundary; it keeps only the triangle on the side nearer the eye and joins the list.
// `here` and `there` are the 24-orientations of cell (i, j) and of its neighbour across.
// Returns whether the line is a silhouette line; the caller lists it.
bool test_silhouette(grid& g, int32_t i, int32_t j, int shared, vec3 here, vec3 there) {
    const bool across_row = shared == shared_next_row;
    surf_line* line = across_row ? g.next_row(i, j) : g.next_col(i, j);
    const dot& a = across_row ? g.dot_at(i + 1, j) : g.dot_at(i + 1, j + 1);
    const dot& b = across_row ? g.dot_at(i + 1, j + 1) : g.dot_at(i, j + 1);
    const float s = facing_product(g.seen_from, a, b, here, there);
    if (!(s < silhouette_threshold)) return false;
    const dot& beyond = across_row ? g.dot_at(i + 2, j) : g.dot_at(i, j + 2);
    const float d1 = vec_dist(g.e0, as_vec3(g.dot_at(i, j)));
    const float d2 = vec_dist(g.e0, as_vec3(beyond));
    if (d1 <= d2) {
        line->wing1 = 0;
        line->wing2 = 0;
    } else {
        line->wing3 = 0;
        line->wing4 = 0;
    }
    return true;
}

// ---- The passes ---------------------------------------------------------------------
// Every line belongs to the one cell that lays it out and sets its wings, so the cells
// are handled band by band of rows over the threads. Each band sweeps its rows once:
// row i is laid out (diagonal, ends, kinds), then the wings of row i - 1 are set, which
// read the diagonals of rows i - 1 and i; the last row of a band takes the diagonals of
// the row above it from the same cell measures the next band lays them out with. The
// silhouette lines are marked on the way. The lists are filled last, in one pass in the
// order of the cells: the silhouette list over the interior cells row by row (next-row
// line before next-column line), then the last row, then the last column. The row-0 and
// column-0 wings of the last row and column only arise on grids one cell wide.

constexpr uint8_t silhouette_next_row = 1;
constexpr uint8_t silhouette_next_col = 2;

// Rows per piece of the parallel sweep: each piece computes the orientations of two
// rows beyond its own, and the diagonals of one, again.
int64_t rows_per_piece(int32_t nv) { return std::max<int64_t>(4, 32768 / std::max(nv, 1)); }

// The wings of the cell's lines, and which of its next-row and next-column lines are
// silhouette lines (the last row has no next-row test, the last column no next-column
// test).
uint8_t cell_wings(grid& g, const orientation_rows& o, const code_rows& code, int32_t i, int32_t j) {
    const bool last_row = i == g.nu - 1, last_col = j == g.nv - 1;
    uint8_t marks = 0;
    next_row_wings(g, code, i, j);
    if (!last_row && test_silhouette(g, i, j, shared_next_row, o.at(i, j).o24, o.at(i + 1, j).o24))
        marks |= silhouette_next_row;
    next_col_wings(g, code, i, j);
    if (!last_col && test_silhouette(g, i, j, shared_next_col, o.at(i, j).o24, o.at(i, j + 1).o24))
        marks |= silhouette_next_col;
    if (i == 0) row_line_wings(g, code, i, j);
    if (j == 0) col_line_wings(g, code, i, j);
    return marks;
}

// Rows [first, end): kept orientations of rows i - 1 .. i + 1 while row i is laid out.
void build_rows(grid& g, int32_t first, int32_t end, uint8_t* marks) {
    orientation_rows o(g.b);
    code_rows code(g.nv);
    const auto choose_row = [&](int32_t i) {
        for (int32_t j = 0; j < g.nv; ++j) code.set(i, j, choose_diagonal(g, o, i, j));
    };
    const auto wing_row = [&](int32_t i) {
        for (int32_t j = 0; j < g.nv; ++j) marks[size_t(i) * g.nv + j] = cell_wings(g, o, code, i, j);
    };
    if (first > 0) o.compute(first - 1);
    o.compute(first);
    for (int32_t i = first; i < end; ++i) {
        if (i + 1 < g.nu) o.compute(i + 1);
        choose_row(i);
        for (int32_t j = 0; j < g.nv; ++j) lay_out_cell(g, i, j, code(i, j));
        if (i > first) wing_row(i - 1);
    }
    if (end < g.nu) {
        if (end + 1 < g.nu) o.compute(end + 1);
        choose_row(end);
    }
    wing_row(end - 1);
}

void fill_lists(grid& g, const uint8_t* marks) {
    const int32_t nu = g.nu, nv = g.nv;
    for (int32_t j = 0; j < nv; ++j) line_enqueue(g.p.u_min_lines, g.row(0, j), 0);
    for (int32_t i = 0; i < nu; ++i) line_enqueue(g.p.v_min_lines, g.col(i, 0), 0);
    for (int32_t j = 0; j < nv; ++j) line_enqueue(g.p.u_max_lines, g.next_row(nu - 1, j), 0);
    for (int32_t i = 0; i < nu; ++i) line_enqueue(g.p.v_max_lines, g.next_col(i, nv - 1), 0);
    auto mark = [&](int32_t i, int32_t j) { return marks[size_t(i) * nv + j]; };
    line_queue& bound = g.p.visual_bound_lines;
    for (int32_t i = 0; i <= nu - 2; ++i) {
        for (int32_t j = 0; j <= nv - 2; ++j) {
            if (mark(i, j) & silhouette_next_row) line_enqueue(bound, g.next_row(i, j), 0);
            if (mark(i, j) & silhouette_next_col) line_enqueue(bound, g.next_col(i, j), 0);
        }
    }
    for (int32_t j = 0; j <= nv - 2; ++j)
        if (mark(nu - 1, j) & silhouette_next_col) line_enqueue(bound, g.next_col(nu - 1, j), 0);
    for (int32_t i = 0; i <= nu - 2; ++i)
        if (mark(i, nv - 1) & silhouette_next_row) line_enqueue(bound, g.next_row(i, nv - 1), 0);
}

void build_cells(grid& g) {
    std::vector<uint8_t> marks(size_t(g.nu) * size_t(g.nv));
    parallel_ranges(g.nu, rows_per_piece(g.nv),
                    [&](int64_t first, int64_t end) { build_rows(g, int32_t(first), int32_t(end), marks.data()); });
    fill_lists(g, marks.data());
}

// ---- Grids without cells ------------------------------------------------------------------
// One row (nu 0) or one column (nv 0) of dots: its grid lines run as row-0 or column-0
// lines do, numbered along the grid; they bound no triangle.

void single_row_or_column(grid& g) {
    if (g.nu == 0) {
        for (int32_t j = 0; j < g.nv; ++j) set_grid_line(g, g.line(j + 1), g.pdot_at(0, j + 1), g.pdot_at(0, j));
    } else {
        for (int32_t i = 0; i < g.nu; ++i) set_grid_line(g, g.line(i + 1), g.pdot_at(i, 0), g.pdot_at(i + 1, 0));
    }
}

}  // namespace

void construct_body_lines(eye_angles e, float screen_dist, body& b, body_proj& p) {
    const vec3 e0 = eye_point(e.phi, e.theta, e.r);
    line_queue_init(p.visual_bound_lines);
    line_queue_init(p.u_min_lines);
    line_queue_init(p.u_max_lines);
    line_queue_init(p.v_min_lines);
    line_queue_init(p.v_max_lines);

    if (b.nu < 0 || b.nv < 0) return;
    const int64_t n_dots = int64_t{b.nu + 1} * (b.nv + 1);
    const int64_t n_lines = 3 * int64_t{b.nu} * b.nv + b.nu + b.nv;
    if (n_dots > b.dots.size() || n_dots > p.pdots.size() || n_lines > p.lines.size()) return;

    grid g{b, p, cell_eye(e, screen_dist), e0, b.nu, b.nv};
    if (g.nu == 0 || g.nv == 0) {
        single_row_or_column(g);
        return;
    }
    build_cells(g);
}
