// Vector operations on world points and the orientation measures of grid cells that
// choose each cell's diagonal and find the silhouette. Read the dots; write nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lines/vec3.h"
#include "model/model.h"

// Orientation codes: the corner-normal pairs of a cell, and the shared line of a
// cell and its neighbour above (23) or to its right (34).
constexpr int orientation_13 = 13;
constexpr int orientation_24 = 24;
constexpr int shared_next_row = 23;
constexpr int shared_next_col = 34;

inline vec3 as_vec3(const dot& d) { return {d.x, d.y, d.z}; }
// Dot (i, j) of the body's grid, 0 <= i <= nu, 0 <= j <= nv: dot number (nv + 1) i + j + 1.
inline const dot& grid_dot(const body& b, int32_t i, int32_t j) { return b.dots[(b.nv + 1) * i + j + 1]; }

// a.b, summed in double, returned as float.
inline float vec_dot(vec3 a, vec3 b) {
    return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                              static_cast<double>(a.z) * b.z);
}
// out = a x b, each component formed in double and stored as float.
inline void vec_cross(vec3 a, vec3 b, vec3& out) {
    out.x = static_cast<float>(static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y);
    out.y = static_cast<float>(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z);
    out.z = static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
}
// |a - b|: differences as floats, root in double, result as float.
float vec_dist(vec3 a, vec3 b);
// Orientation of cell (i, j) of body b, 0 <= i < nu, 0 <= j < nv, whose corners are
// the dots (i, j), (i+1, j), (i+1, j+1), (i, j+1): code 13 gives N1 + N3, code 24 gives
// N2 + N4. Any other code prints a message and ends the process with status 1.
void av_orientation(const body& b, int32_t i, int32_t j, int code, vec3& out);
// Agreement of the cell's 13-orientation with those of the cells touching it only at
// corners 1 and 3 (the cell itself standing in for a missing one); -1 when both are
// missing. Reads only cells that exist, for any grid of at least one cell.
float corner_agreement_13(const body& b, int32_t i, int32_t j);
// The same for code 24, with the cells at corners 4 and 2.
float corner_agreement_24(const body& b, int32_t i, int32_t j);
// Product of the facing values of the cell and its neighbour across the shared line
// (code 23: the cell above, 34: the cell to the right), seen from the point at
// distance r + 2*screen_dist in the eye's direction; negative when the eye sees one
// from the front and the other from the back. The neighbour must exist. Any other
// code prints a message and ends the process with status 1.
float view_angle2(eye_angles e, float screen_dist, const body& b, int32_t i, int32_t j, int code);

// The same measures from orientations already at hand, for callers that sweep a whole
// grid and keep each cell's orientations instead of recomputing them per neighbour.
// The point view_angle2 looks from: distance r + 2*screen_dist in the eye's direction.
vec3 cell_eye(eye_angles e, float screen_dist);
// Both orientations of the cell with corners c1..c4, as av_orientation gives them for
// codes 13 and 24.
inline void cell_orientations(const dot& c1, const dot& c2, const dot& c3, const dot& c4, vec3& o13, vec3& o24) {
    const auto difference = [](const dot& a, const dot& b) { return vec3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    const auto sum = [](vec3 a, vec3 b) {
        return vec3{static_cast<float>(static_cast<double>(a.x) + b.x),
                    static_cast<float>(static_cast<double>(a.y) + b.y),
                    static_cast<float>(static_cast<double>(a.z) + b.z)};
    };
    const vec3 d21 = difference(c2, c1), d43 = difference(c4, c3);
    vec3 n1, n3, n2, n4;
    vec_cross(d21, difference(c4, c1), n1);
    vec_cross(d43, difference(c2, c3), n3);
    vec_cross(d21, difference(c3, c2), n2);
    vec_cross(d43, difference(c1, c4), n4);
    o13 = sum(n1, n3);
    o24 = sum(n2, n4);
}
// The corner agreement from the outer cells' orientations (null: that cell is missing)
// and the cell's own: -1 when both are missing, else the dot product of the two, the
// cell's own standing in for a missing one.
inline float outer_agreement(const vec3* first, const vec3* second, vec3 own) {
    if (!first && !second) return -1.0f;
    return vec_dot(first ? *first : own, second ? *second : own);
}
// Both orientations of a cell, as cell_orientations gives them.
struct cell_orientation {
    vec3 o13, o24;
};
// Whether cell (i, j) of an nu x nv grid joins corners 2 and 4 rather than 1 and 3: the
// pair of opposite corners whose outer cells agree less with the cell's orientation
// across the other pair is joined; a comparison with NaN joins corners 2 and 4.
// `o.at(i, j)` gives a cell's kept cell_orientation, by reference or by value.
template <typename Orientations>
bool diagonal_joins_24(int32_t nu, int32_t nv, const Orientations& o, int32_t i, int32_t j) {
    const bool up = i + 1 < nu, down = i > 0, right = j + 1 < nv, left = j > 0;
    // The orientation `which` of cell (oi, oj) when it is there, kept in `into`.
    const auto outer = [&](bool there, int32_t oi, int32_t oj, vec3 cell_orientation::*which,
                           vec3& into) -> const vec3* {
        if (!there) return nullptr;
        into = o.at(oi, oj).*which;
        return &into;
    };
    vec3 first, second;
    const float a = outer_agreement(outer(down && left, i - 1, j - 1, &cell_orientation::o13, first),
                                    outer(up && right, i + 1, j + 1, &cell_orientation::o13, second),
                                    o.at(i, j).o13);
    const float c = outer_agreement(outer(down && right, i - 1, j + 1, &cell_orientation::o24, first),
                                    outer(up && left, i + 1, j - 1, &cell_orientation::o24, second),
                                    o.at(i, j).o24);
    return !(a <= c);
}
// The orientations of three rows of cells of a body, row i in slot i % 3: a sweep over
// the rows that compares each cell with its neighbours on either side computes each
// cell's once.
class orientation_rows {
public:
    explicit orientation_rows(const body& b) : b_(b), rows_(3 * static_cast<size_t>(b.nv)) {}
    // Computes row i of cells, from the rows of dots i and i + 1, replacing row i - 3.
    void compute(int32_t i) {
        const dot* low = &grid_dot(b_, i, 0);
        const dot* high = &grid_dot(b_, i + 1, 0);
        for (int32_t j = 0; j < b_.nv; ++j) {
            cell_orientation& c = rows_[index(i, j)];
            cell_orientations(low[j], high[j], high[j + 1], low[j + 1], c.o13, c.o24);
        }
    }
    const cell_orientation& at(int32_t i, int32_t j) const { return rows_[index(i, j)]; }

private:
    size_t index(int32_t i, int32_t j) const { return static_cast<size_t>(i % 3) * static_cast<size_t>(b_.nv) + j; }
    const body& b_;
    std::vector<cell_orientation> rows_;
};
// The view_angle2 product across the line a-b of two cells with 24-orientations
// `here` and `there`, seen from `eye_point`.
inline float facing_product(vec3 eye_point, const dot& a, const dot& b, vec3 here, vec3 there) {
    // From the eye to the midpoint of the shared line.
    const vec3 v{static_cast<float>(eye_point.x - 0.5 * (static_cast<double>(a.x) + b.x)),
                 static_cast<float>(eye_point.y - 0.5 * (static_cast<double>(a.y) + b.y)),
                 static_cast<float>(eye_point.z - 0.5 * (static_cast<double>(a.z) + b.z))};
    return vec_dot(v, here) * vec_dot(v, there);
}
