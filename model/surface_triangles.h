// The triangles of a model's surface as the exporters write them: each cell split along
// the diagonal its line table chose, facet and vertex normals. Reads the model only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/parallel_loops.h"

// Dot numbers (1-based, as the mesh arrays) of the two triangles of cell (i, j),
// 0 <= i < nu, 0 <= j < nv, along the cell's chosen diagonal (corners (i, j)-(i+1, j+1)
// when the model has no line table). Both turn counter-clockwise seen from the side
// that (along u) x (along v) points to.
void cell_triangles(const model& m, int32_t i, int32_t j, int32_t out[2][3]);

// Writes the two triangles of every cell of m into `start`, `triangle_size` bytes each, in
// cell order (i, then j), through `put(p, tri)` (tri: the dot numbers of cell_triangles;
// returns where the next triangle begins). Columns of cells go to the threads, each
// writing its own span. Returns the end of the model's triangles.
template <typename Put>
char* put_cell_triangles(const model& m, char* start, size_t triangle_size, Put put) {
    const body& b = first_body(m);
    const size_t per_column = static_cast<size_t>(b.nv) * 2 * triangle_size;
    parallel_ranges(b.nu, 16, [&](int64_t first, int64_t last) {
        char* p = start + static_cast<size_t>(first) * per_column;
        for (int32_t i = static_cast<int32_t>(first); i < last; ++i)
            for (int32_t j = 0; j < b.nv; ++j) {
                int32_t t[2][3];
                cell_triangles(m, i, j, t);
                for (const int32_t* tri : t) p = put(p, tri);
            }
    });
    return start + static_cast<size_t>(b.nu) * per_column;
}

// The unit normal of triangle (a, b, c), counter-clockwise; (0, 0, 0) for a triangle of
// no area. Computed in double, stored as float.
void facet_normal(const dot& a, const dot& b, const dot& c, float out[3]);

// One unit normal per dot (x, y, z of dot n at 3 (n - 1)): the area-weighted mean of the
// normals of the triangles around it; (0, 0, 0) where they cancel.
std::vector<float> vertex_normals(const model& m);

// A model to export and the name it goes under.
struct named_model {
    const model* m = nullptr;
    std::string name;
};
