// Wavefront OBJ files (.obj): the writer of models as text meshes. Reads the models only.
#pragma once

#include <string>
#include <vector>

#include "model/surface_triangles.h"

enum class obj_faces { quadrilaterals, triangles };

// One object ("o name") per model: its dots as vertices, their vertex normals, and its
// cells as faces, either the grid's quadrilaterals or two triangles each along the chosen
// diagonals; counter-clockwise seen from the side (along u) x (along v) points to.
// Coordinates in the shortest form that reads back as the same float.
std::string write_obj(const std::vector<named_model>& models, obj_faces faces);
