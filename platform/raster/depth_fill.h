// Drawing through a per-pixel depth buffer: lit triangles with their colour
// interpolated correctly under perspective, and depth-tested lines. Works on the
// pixel and depth buffers it is given; keeps nothing from one call to the next but scratch
// storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/drawing_surface.h"
#include "platform/raster/pixel_rect.h"
#include "platform/vector_lanes.h"

// The buffers of one picture, top row first, stride = width. `depth` holds w per pixel
// (0 = nothing drawn there yet) or is null when no depth pass is open.
struct depth_target {
    uint32_t* pixels = nullptr;
    float* depth = nullptr;
    int width = 0, height = 0;
    pixel_rect clip;
    // Where in each pixel the triangles are sampled, in pixels from its lower-left
    // corner: the centre, unless a smooth fill samples elsewhere in the pixel.
    float sample_x = 0.5f, sample_y = 0.5f;
    // Which vectors small triangles are worked out in, a few at a time: the widest the
    // processor has, or the base instruction set's. The pixels are the same either way.
    vector_lanes lanes = vector_lanes::widest;
};

// Fills the triangles (3 corners each) over the pixels whose sample points (their
// centres by default) they cover. With
// a depth buffer a pixel takes a triangle only when the triangle is nearer there than
// whatever it holds (equal depth: the first drawn stays), and its w is kept. A triangle
// with a corner that is not finite or has w <= 0 is passed over. The rows are drawn in
// bands in parallel; each band draws every triangle that touches it in the order given,
// so the picture is the same for any number of threads.
void fill_shaded_triangles(const depth_target& target, size_t count, const shaded_vertex* corners);

// The triangles of `mesh`, exactly as fill_shaded_triangles draws them listed cell by
// cell (see shaded_mesh), without a list: cells whose corners' bounds hold no pixel
// centre are passed over whole.
void fill_shaded_mesh(const depth_target& target, const shaded_mesh& mesh);

// Lines from ends[0] to ends[1], ends[2] to ends[3] ... in `colour` (0xFFRRGGBB), stepped
// or smooth. With a depth buffer a pixel is painted only where the line is not behind
// what it holds, allowing a small margin so that lines lying on a surface stay seen;
// lines leave the depth buffer as it is. Ends that are not finite pass the line over.
void draw_depth_lines(const depth_target& target, size_t count, const depth_point* ends, uint32_t colour,
                      bool smooth);
