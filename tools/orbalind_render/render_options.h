// The command line of the headless renderer: what to build, how to view and draw it,
// and where to write it. Parsing only; nothing here touches the scene or a file.
#pragma once

#include <string>
#include <vector>

#include "render/picture_style.h"

enum class mesh_view { wire, hidden, covered, contour, shaded };
enum class box_style { none, wire, solid };
enum class picture_format { none, png, svg };

struct render_options {
    std::vector<int> models;          // demo surfaces 1..7, each once, in the order given
    std::vector<std::string> inputs;  // model and surface files, in the order given
    float u_min = -3.142f, u_max = 3.142f, v_min = -3.142f, v_max = 3.142f;
    int nu = 20, nv = 20;
    float view_angle = 20, phi = 30, theta = 70, screen_dist = 150;  // degrees, world units
    mesh_view view = mesh_view::wire;
    picture_style style;              // lit surfaces, height colours, smooth edges
    box_style box = box_style::none;
    bool labels = false;
    bool body_axes = true;
    bool world_axes = true;
    int width = 1024, height = 768;  // pixels
    std::string dat_output;          // empty: no model file
    std::string picture_output;      // empty: no picture
    std::string export_output;       // empty: no mesh file; else .obj, .stl, .ply or .vtk
    bool obj_triangles = false;      // OBJ faces as triangles rather than quadrilaterals
    picture_format format = picture_format::none;
    int threads = 0;                 // 0: ORBALIND_THREADS or the machine's cores
};

// Grid and picture sizes the renderer accepts.
constexpr int smallest_grid = 2, largest_grid = 999;
constexpr int smallest_picture = 8, largest_picture = 8192;

enum class parse_outcome { run, help, fault };

// Reads argv[1..argc-1] into `out`. `fault` comes with a one-line `problem` naming the
// option and what was wrong with it; `help` when --help or -h was given.
parse_outcome parse_render_options(int argc, const char* const* argv, render_options& out, std::string& problem);

// The text of --help: every option, its values and its default.
extern const char* const render_usage;
