// Which surface format a file is in, and the import and export of whole files: the one
// place the viewer's Import and Export commands and the headless renderer go through.
// Import builds file models in the ASCII records; export only reads the models.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/obj_format.h"
#include "model/ply_format.h"
#include "model/surface_triangles.h"

enum class surface_format { unknown, ascii_model, height_map, point_list, npy, npz, vtk, obj, stl, ply };

// The format a file name's extension names (letter case ignored): .dat the ASCII model
// file, .csv and .tsv height maps, .xyz point lists, .npy, .npz, .vtk, .obj, .stl, .ply;
// `unknown` for any other.
surface_format format_of_name(std::string_view path);

// The format of a file's first bytes: the NumPy and ZIP magic numbers, the VTK first
// line, an "id:" header; text whose data lines all hold three numbers with blank lines
// between rows is a point list, any other text a height map.
surface_format format_of_content(std::string_view bytes);

// The format of the file at `path`: the extension's, or its content's where the
// extension names none or names .dat or .txt; `unknown` when it cannot be read.
surface_format file_format(const std::string& path);

// The colour a model imported from a file of `format` is drawn in.
LONG import_colour(surface_format format);

// Reads the file at `path` (a regular file; a fifo or a device is refused without
// waiting on it) and builds its surface as a file model in the first free ASCII record,
// named after the file. The format is the extension's, or the content's where the
// extension names none or names .dat / .txt. ASCII model files are read block by block,
// as ASCII Input reads them. False with "<path>: <where>: <why>" and the scene unchanged
// (except, for an ASCII model file, the blocks before a faulty one).
bool import_surface_file(const std::string& path, std::string* problem);

// Writes `models` in `format` (obj, stl, ply or vtk). `rgb_of` gives the PLY vertex
// colours. False with a reason when the format cannot hold the models (VTK: one model)
// or is not an export format.
bool encode_models(const std::vector<named_model>& models, surface_format format, obj_faces faces,
                   colour_rgb_fn rgb_of, std::string& bytes, std::string* reason);

// The active models, demo records first, named as ASCII Output names them ("Demo#" and
// the block number plus one for demo models).
std::vector<named_model> active_models_to_export();

// Writes the active models to `path` in the format of its extension, replacing the file
// only when complete. False with "<path>: <why>".
bool export_active_models(const std::string& path, obj_faces faces, colour_rgb_fn rgb_of, std::string* problem);
