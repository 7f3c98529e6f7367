// The triangles of a model's surface as the exporters write them: each cell split along
// the diagonal its line table chose, facet and vertex normals. Reads the model only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

// Dot numbers (1-based, as the mesh arrays) of the two triangles of cell (i, j),
// 0 <= i < nu, 0 <= j < nv, along the cell's chosen diagonal (corners (i, j)-(i+1, j+1)
// when the model has no line table). Both turn counter-clockwise seen from the side
// that (along u) x (along v) points to.
void cell_triangles(const model& m, int32_t i, int32_t j, int32_t out[2][3]);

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
