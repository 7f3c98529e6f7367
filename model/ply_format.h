// Binary PLY files (.ply, little-endian): the writer of models as coloured triangle
// meshes. Reads the models only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/surface_triangles.h"

// The colour of a colour index as 0x..RRGGBB.
using colour_rgb_fn = uint32_t (*)(LONG colour);

// Every model's dots as vertices with their vertex normals and the model's colour
// (`rgb_of` its colour index), then its cells as two triangles each along the chosen
// diagonals, the vertex numbers counted over all models from 0.
std::string write_ply(const std::vector<named_model>& models, colour_rgb_fn rgb_of);
