// Binary STL files (.stl): the writer of models as triangle soups. Reads the models only.
#pragma once

#include <string>
#include <vector>

#include "model/surface_triangles.h"

// Every cell of every model as two triangles along its chosen diagonal, each with its
// unit facet normal, little-endian as the format has it; an 80-byte header that does not
// begin with "solid", so that no reader takes the file for text.
std::string write_stl(const std::vector<named_model>& models);
