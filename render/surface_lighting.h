// The lighting of lit surfaces: a normal at every mesh point from its neighbours, and
// a two-sided head light at the eye with ambient light and a small highlight. Reads
// the body's world points; writes only the arrays it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "lines/vec3.h"
#include "platform/vector_lanes.h"
#include "model/model.h"

// The unit normal of every mesh point (i, j), element k - 1 for point number k: the
// cross product of the differences to the neighbours along u and along v, one-sided at
// the borders. Where that vanishes (a pole, where a whole row meets in one point) the
// normal of the nearest point along u that has one stands in; (0, 0, 0) when none has.
// Empty when the grid does not match the points.
std::vector<vec3> vertex_normals(const body& b);
// The normal of mesh point (i, j) as vertex_normals gives it, worked out by itself, for
// a pass that takes each point's normal once; the grid must match the points.
vec3 vertex_normal(const body& b, int64_t i, int64_t j);

// Shares of the head light.
constexpr float ambient_light = 0.16f;
constexpr float diffuse_light = 0.76f;
constexpr float highlight_light = 0.28f;
constexpr unsigned highlight_power = 40;
// The back of a surface (its normal turned away from the eye) is lit this much less.
constexpr float back_side_factor = 0.78f;

struct light_share {
    float colour = 0;     // factor of the surface colour
    float highlight = 0;  // white added, 0 to 1
};

// The light at world point `p` with unit normal `n`, seen and lit from `eye`:
// ambient + diffuse * |n . l| on the colour plus highlight * |n . l|^power in white,
// all times the back-side factor when n points away from the eye. A zero normal gets
// the ambient share only.
light_share head_light(vec3 n, vec3 p, vec3 eye);

// The light of every point of one mesh row, as head_light gives it with the point's
// vertex_normal, and whether that normal turns away from the eye. Reused row after
// row, so that its arrays are sized once.
struct row_light {
    std::vector<float> colour, highlight;  // as light_share, element j for point (i, j)
    std::vector<uint8_t> turned_away;      // 1 where n . (eye - p) < 0
    std::vector<float> nx, ny, nz;         // the normals, worked on between the passes
    std::vector<float> px, py, pz;         // the points, likewise
    std::vector<uint8_t> own;              // whether the point has a normal of its own
};

// The light of the points (i, j), 0 <= j <= nv, of row i into `out`, the same floats as
// head_light(vertex_normal(b, i, j), point, eye) bit for bit; the grid must match the
// points. The normals and then the light are worked out in straight passes over the row,
// in the vectors `lanes` asks for.
void light_mesh_row(const body& b, int64_t i, vec3 eye, row_light& out, vector_lanes lanes = vector_lanes::widest);
