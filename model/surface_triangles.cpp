/*
 * Splits grid cells into triangles and derives normals from them, leaving the model unchanged.
 * cell_triangles alone decides which diagonal a cell uses, and vertex_normals asks it for its
 * triangles, so the shading follows the same split. Both kinds of normal pass through cross and
 * then store_unit: the arithmetic stays in double and only the finished unit vector is rounded to
 * float.
 */
#include "model/surface_triangles.h"

#include <cmath>

#include "lines/body_lines.h"
#include "platform/parallel_loops.h"

namespace {

// (b - a) x (c - a), in double.
void cross(const dot& a, const dot& b, const dot& c, double out[3]) {
    const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
    const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
    out[0] = uy * vz - uz * vy;
    out[1] = uz * vx - ux * vz;
    out[2] = ux * vy - uy * vx;
}

// A zero, infinite or NaN length gives (0, 0, 0), so the division cannot put a NaN in the result.
void store_unit(const double n[3], float out[3]) {
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) out[k] = length > 0 && std::isfinite(length) ? static_cast<float>(n[k] / length) : 0.0f;
}

}  // namespace

// With nv = 3, cell (0, 0) has c1 = 1, c2 = 5, c3 = 6, c4 = 2. Diagonal 1-3 gives (1, 5, 6) and
// (1, 6, 2); diagonal 2-4 gives (1, 5, 2) and (5, 6, 2).
void cell_triangles(const model& m, int32_t i, int32_t j, int32_t out[2][3]) {
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    const int32_t c1 = (b.nv + 1) * i + j + 1;  // (i, j)
    const int32_t c2 = c1 + b.nv + 1;           // (i + 1, j)
    const int32_t c3 = c2 + 1;                  // (i + 1, j + 1)
    const int32_t c4 = c1 + 1;                  // (i, j + 1)
    // A table that is empty or disagrees with n_lines is not indexed.
    const bool has_table = p.lines.size() == p.n_lines && p.n_lines > 0;
    const uint32_t diagonal = has_table ? line_diagonal(p.lines[diag_line_index(i, j, b)]) : diagonal_13;
    if (diagonal == diagonal_24) {
        const int32_t t[2][3] = {{c1, c2, c4}, {c2, c3, c4}};
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 3; ++c) out[k][c] = t[k][c];
        return;
    }
    const int32_t t[2][3] = {{c1, c2, c3}, {c1, c3, c4}};
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c) out[k][c] = t[k][c];
}

void facet_normal(const dot& a, const dot& b, const dot& c, float out[3]) {
    double n[3];
    cross(a, b, c, n);
    store_unit(n, out);
}

std::vector<float> vertex_normals(const model& m) {
    const body& b = first_body(m);
    std::vector<float> normals(static_cast<size_t>(b.dots.size()) * 3, 0.0f);
    // Each dot sums the triangles of the up to four cells around it, always in the same
    // order, so the result does not depend on how the columns are shared out.
    parallel_ranges(b.nu + 1, 16, [&](int64_t first, int64_t last) {
        for (int32_t i = static_cast<int32_t>(first); i < last; ++i)
            for (int32_t j = 0; j <= b.nv; ++j) {
                const int32_t number = (b.nv + 1) * i + j + 1;
                double sum[3] = {0, 0, 0};
                for (int32_t ci = i - 1; ci <= i; ++ci)
                    for (int32_t cj = j - 1; cj <= j; ++cj) {
                        // Dots on the border have fewer than four cells around them.
                        if (ci < 0 || cj < 0 || ci >= b.nu || cj >= b.nv) continue;
                        int32_t t[2][3];
                        cell_triangles(m, ci, cj, t);
                        for (const auto& tri : t) {
                            // A dot on the cell's diagonal belongs to both triangles, any other
                            // corner to just one.
                            if (tri[0] != number && tri[1] != number && tri[2] != number) continue;
                            double n[3];
                            // The cross product is twice the triangle's area long, so adding it
                            // unnormalised gives the area weighting.
                            cross(b.dots[tri[0]], b.dots[tri[1]], b.dots[tri[2]], n);
                            for (int k = 0; k < 3; ++k) sum[k] += n[k];
                        }
                    }
                // Dot numbers start at 1, the array at 0. Each dot writes only its own three
                // floats, so the threads need no lock.
                store_unit(sum, &normals[static_cast<size_t>(number - 1) * 3]);
            }
    });
    return normals;
}
