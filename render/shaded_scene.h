// The picture drawn through the depth buffer: lit or height-coloured surfaces of every
// model in use, then their grid lines, wire frames, boxes, contour lines and body axes
// hidden wherever a surface lies in front of them, then the world axes on top and the
// colour bar. Reads the models and the observer; writes only the drawing surface.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"
#include "platform/drawing_surface.h"
#include "render/picture_style.h"

// Grid lines are drawn on lit surfaces only where they are at least this long on the
// screen (device pixels), in a darker shade of the surface.
constexpr float lit_grid_line_min_pixels = 6.0f;
// The shade of a lit surface that its grid lines take once they are this long; shorter
// ones fade towards the surface's own colour, so that the grid comes in gradually where
// the cells grow instead of in sudden patches.
constexpr float lit_grid_line_full_pixels = 12.0f;
constexpr float lit_grid_line_shade = 0.55f;

// The shade, relative to the surface, of a lit grid line `length` device pixels long.
float lit_grid_line_shade_of(float length);

// The lowest and highest world z of the points of the models coloured by height (active
// models in use that are covered, or all in use when `all_covered`); `known` false when
// there is no such point.
struct height_range {
    bool known = false;
    float low = 0, high = 0;
};
height_range coloured_height_range(bool all_covered = false);

// The colour of every mesh point of a covered model (element k - 1 for point k): by
// height through the colour map when the style asks and `range` is known, else the
// model's own colour; lit by the head light when the style is shaded, the eye
// `screen_dist` behind the screen plane unless the model has an observer of its own.
std::vector<rgb_colour> covered_point_colours(const model& m, const picture_style& st, const height_range& range,
                                              float screen_dist);

// 1 / the distance from the eye along the line of sight of world point (x, y, z) with
// screen distance `screen_dist`; 0 or less when it lies level with or behind the eye.
float eye_w(float x, float y, float z, float screen_dist);

// One picture drawn through the depth buffer, in three steps: begin (the cleared
// picture, the depth pass opened when the surface has a depth buffer), a model at a
// time (solid box faces painted at once, surfaces gathered), then the models' surfaces
// and their lines (grid lines, wire frames, wire boxes, contour lines, body axes), and
// at the end the world axes on top and, with height colours, the colour bar. A surface
// without a depth buffer gets the triangles farthest first, one flat colour each,
// between the back and the front of each box.
// The device point, w and colour of every mesh point of one model, worked out once per
// picture (element k - 1 for point k); colours only for models drawn with surfaces.
struct model_points {
    std::vector<shaded_vertex> at;  // the colour only of models drawn with surfaces
    std::vector<uint8_t> cells;     // models with surfaces: the flags of cell (i, j) at i * (nv + 1) + j
    bool any_wide = false;          // lit surfaces: some cell is wide enough for its grid lines
};

// Storage that a scene's lit pictures reuse from one to the next, so that a mesh drawn
// again is written over rather than faulted in afresh: the points of a 999 x 999 mesh
// take 26 MB, and its list of triangles, drawn without a depth buffer or in box mode,
// 140 MB. Kept by the caller, one per scene; a picture borrows it from begin to end.
struct shaded_storage {
    std::vector<shaded_vertex> corners;
    std::vector<model_points> points;
};

struct shaded_picture {
    picture_style style;
    float screen_dist = 0;  // of models without an observer of their own
    shaded_storage* kept = nullptr;
    bool exact = false;   // the surface has a depth buffer
    bool mapped = false;  // the device mapping is defined
    height_range range;
    std::vector<model*> models;
    std::vector<bool> covered;  // per model: drawn covered whatever its options
    std::vector<model_points> points;  // per model
    std::vector<model_points> kept_points;  // the last picture's, whose storage is reused
    // The surfaces' triangles, the first used_corners, for surfaces without a depth buffer
    // and for box mode; through a depth buffer each mesh is drawn as it is.
    std::vector<shaded_vertex> corners;
    size_t used_corners = 0;
};

// `screen_dist`: the eye's distance behind the screen plane for models without an
// observer of their own; `kept`: the scene's storage, or null to draw with storage of
// the picture's own.
shaded_picture begin_shaded_picture(const scene_context& s, const picture_style& st, float screen_dist,
                                    shaded_storage* kept = nullptr);
// `all_covered`: the model is drawn covered whatever its own options say.
void add_shaded_model(shaded_picture& pic, const scene_context& s, model& m, bool all_covered);
// The gathered surfaces, then every model's lines (the contour lines too when asked).
void draw_shaded_models(shaded_picture& pic, const scene_context& s, bool contour_lines);
// Closes the depth pass; the world axes when asked, the colour bar with height colours.
void end_shaded_picture(shaded_picture& pic, const scene_context& s, bool world_axes);

// The colour bar of `range` at the right edge of the picture, lowest colour at the
// bottom, with the range's ends written "%.2f" beside it in CLR_WHITE.
void draw_colour_bar(const scene_context& s, colour_map_kind map, const height_range& range);
