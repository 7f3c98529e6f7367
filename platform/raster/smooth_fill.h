// Lit triangles with smooth edges: every pixel is sampled at its centre and at four
// points around it, each set of samples filled through a depth plane of its own, and a
// pixel that an edge crosses takes the mean of its samples. Keeps the sample planes of
// one depth pass in the room it is given; writes only the target's pixels and depth.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/raster/depth_fill.h"

// The samples of the open depth pass: five planes of the picture's size, the centres
// first, then the side samples. Kept between pictures, so that a picture of the same
// size writes over the last one's storage rather than faulting it in afresh.
struct smooth_sample_room {
    std::vector<uint32_t> colour;
    std::vector<float> depth;
    bool current = false;  // the planes hold the samples of the open depth pass
};

// A new depth pass: its first fill takes the samples afresh from the picture.
inline void begin_smooth_samples(smooth_sample_room& room) { room.current = false; }

// As fill_shaded_triangles and fill_shaded_mesh, with the pixels at the triangles' edges
// shaded by the share of them that each side covers: a pixel that an edge crosses (a
// jump in depth between its samples, the background counting as farthest, or samples
// whose mean colour stands apart from the centre's) takes the mean of its samples and
// the depth of its nearest one, so that lines drawn after it stay hidden wherever a
// surface lies in front of part of the pixel. Every other pixel is drawn exactly as
// without smooth edges. The samples are kept from fill to fill of one depth pass, so
// that a later model shows through the uncovered share of an earlier one's edge; a
// pixel drawn otherwise in between takes its samples from the picture again. Without a
// depth buffer in `target` these are the plain fills. The same picture for any number
// of threads.
void fill_smooth_triangles(const depth_target& target, size_t count, const shaded_vertex* corners,
                           smooth_sample_room& room);
void fill_smooth_mesh(const depth_target& target, const shaded_mesh& mesh, smooth_sample_room& room);
