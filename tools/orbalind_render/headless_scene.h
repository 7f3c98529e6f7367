// The scene of one headless rendering: the observer, the demo models and the models of
// ASCII files, built through the viewer's own construction and projection, with the
// options applied to every model; and the viewer's redraw into any drawing surface.
// Writes the process-wide scene records; needs a window system installed (a null one).
#pragma once

#include <functional>
#include <string>

#include "platform/drawing_surface.h"
#include "tools/orbalind_render/render_options.h"

// Starts the scene as the viewer's window creation does, on `surface` of the options'
// size (window size, centre, clip box, label font), sets the observer and the world
// axes, builds the demo models and reads the input files, then makes every model active
// with the options' view, box, labels and axes. False with a one-line `problem` (naming
// the file and the block) when an input file cannot be read or is malformed.
// `fonts_ready`, when given, is called before the first use of a font, after the models
// are built: the caller may be loading the font meanwhile.
bool build_scene(const render_options& options, drawing_surface& surface, std::string& problem,
                 const std::function<void()>& fonts_ready = {});

// The viewer's redraw of the whole scene into the scene's surface: the cleared picture,
// every model in use (demo slots first) with its contour lines in the contour view and
// its body axes when on, then the world axes when on, in the options' picture style.
void draw_scene(mesh_view view);

// Reads every block of the ASCII model file at `path` into the ASCII slots, as the
// viewer's ASCII input does, and projects each model. A block whose record an earlier
// file took goes to the first free slot instead. False with a one-line `problem` on the
// first fault; the blocks before it stay loaded.
bool load_ascii_file(const std::string& path, std::string& problem);

// Reads an input file: an ASCII model file with load_ascii_file, any other surface file
// through the importers into the first free record. False with a one-line `problem`.
bool load_input_file(const std::string& path, std::string& problem);
