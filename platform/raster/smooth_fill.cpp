#include "platform/raster/smooth_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/parallel_loops.h"

namespace {

// The samples of a pixel, in pixels from its lower-left corner: the centre, then four
// beside it. Together they take five different columns and five different rows, so that
// edges near the vertical and near the horizontal both get six shades, and the side
// samples lie in pairs about the centre, so that over a smoothly shaded surface their
// mean is the centre's colour.
constexpr int samples = 5;
constexpr float sample_at[samples][2] = {{0.5f, 0.5f}, {0.1f, 0.7f}, {0.3f, 0.1f}, {0.7f, 0.9f}, {0.9f, 0.3f}};

// A pixel keeps its centre's colour unless the samples' depths or colours say that an
// edge passes through it: the nearest sample nearer than the farthest by a share beyond
// what one surface spans within a pixel short of grazing it (an outline over the
// background, which is as far as can be, or over a farther surface, a fold), or a mean
// this many levels from the centre in some channel (an intersection curve), more than
// the rounding and the bend of the shading move it where no edge passes.
constexpr float edge_depth_share = 0.01f;
constexpr int edge_colour_levels = 6;

// Rows per piece of the copy and resolve loops.
constexpr int64_t rows_per_piece = 8;

// Calls row(first, count) for each row of `r` over the threads: `first` the buffer
// index of the row's first pixel inside `r`, `count` its pixels inside.
template <typename Row>
void each_row(const depth_target& t, const pixel_rect& r, Row&& row) {
    const size_t count = size_t(r.x1 - r.x0);
    parallel_ranges(r.y1 - r.y0, rows_per_piece, [&](int64_t first, int64_t last) {
        for (int64_t k = first; k < last; ++k) row(size_t((t.height - 1 - (r.y0 + k)) * int64_t(t.width) + r.x0), count);
    });
}

int red_of(uint32_t p) { return int((p >> 16) & 0xFF); }
int green_of(uint32_t p) { return int((p >> 8) & 0xFF); }
int blue_of(uint32_t p) { return int(p & 0xFF); }

// The mean of `sum` over the samples, rounded to the nearest level.
uint32_t mean_level(int sum) { return uint32_t((2 * sum + samples) / (2 * samples)); }

struct resolved {
    uint32_t colour;
    float depth;
};

// What a pixel shows from its samples, `plane` apart from `colour` and `depth`.
resolved resolve(const uint32_t* colour, const float* depth, size_t plane) {
    const uint32_t centre = colour[0];
    int r = 0, g = 0, b = 0;
    float nearest = depth[0], farthest = depth[0];
    for (int k = 0; k < samples; ++k) {
        const uint32_t c = colour[size_t(k) * plane];
        const float w = depth[size_t(k) * plane];
        r += red_of(c), g += green_of(c), b += blue_of(c);
        nearest = std::max(nearest, w);
        farthest = std::min(farthest, w);
    }
    const uint32_t mr = mean_level(r), mg = mean_level(g), mb = mean_level(b);
    if (!(nearest > farthest * (1.0f + edge_depth_share)) && std::abs(int(mr) - red_of(centre)) <= edge_colour_levels &&
        std::abs(int(mg) - green_of(centre)) <= edge_colour_levels &&
        std::abs(int(mb) - blue_of(centre)) <= edge_colour_levels)
        return {centre, depth[0]};
    return {0xFF000000u | mr << 16 | mg << 8 | mb, nearest};
}

// Every sample of the pixels [first, first + n) set to what the picture shows there.
void take_from_picture(const depth_target& t, smooth_sample_room& room, size_t plane, size_t first, size_t n) {
    for (size_t k = 0; k < samples; ++k) {
        std::memcpy(&room.colour[k * plane + first], t.pixels + first, n * sizeof(uint32_t));
        std::memcpy(&room.depth[k * plane + first], t.depth + first, n * sizeof(float));
    }
}

// The pixels a fill may change: the bounds of the corners' positions, a pixel wider on
// each side, inside the clip. Positions that are not finite draw nothing.
struct reach_bounds {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(const shaded_vertex& v) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    pixel_rect in(const pixel_rect& clip) const {
        if (!(x0 <= x1)) return {};
        // Far positions are brought near the clip first, so that they convert.
        auto at = [](float v, int64_t lo, int64_t hi) {
            return int64_t(std::floor(std::clamp(v, float(lo) - 2.0f, float(hi) + 2.0f)));
        };
        const pixel_rect r{at(x0, clip.x0, clip.x1) - 1, at(y0, clip.y0, clip.y1) - 1, at(x1, clip.x0, clip.x1) + 2,
                           at(y1, clip.y0, clip.y1) + 2};
        return intersect(r, clip);
    }
};

// The pixels and depth of `t` within `reach` filled by fill(target) at every sample of
// each pixel and resolved; fill draws the same triangles into whatever target it gets.
template <typename Fill>
void fill_smooth(const depth_target& t, smooth_sample_room& room, const pixel_rect& reach, Fill&& fill) {
    if (reach.empty()) return;
    const size_t plane = size_t(t.width) * size_t(t.height);
    if (!room.current || room.colour.size() != plane * samples) {
        room.colour.resize(plane * samples);
        room.depth.resize(plane * samples);
        each_row(t, {0, 0, t.width, t.height}, [&](size_t first, size_t n) { take_from_picture(t, room, plane, first, n); });
        room.current = true;
    } else {
        // A pixel drawn since the last fill, by other figures, shows no longer what its
        // samples make of it: they start again from what it shows.
        each_row(t, reach, [&](size_t first, size_t n) {
            for (size_t i = first; i < first + n; ++i) {
                const resolved r = resolve(&room.colour[i], &room.depth[i], plane);
                if (r.colour != t.pixels[i] || r.depth != t.depth[i]) take_from_picture(t, room, plane, i, 1);
            }
        });
    }
    for (size_t k = 0; k < samples; ++k) {
        depth_target at = t;
        at.pixels = room.colour.data() + k * plane;
        at.depth = room.depth.data() + k * plane;
        at.sample_x = sample_at[k][0];
        at.sample_y = sample_at[k][1];
        fill(at);
    }
    each_row(t, reach, [&](size_t first, size_t n) {
        for (size_t i = first; i < first + n; ++i) {
            const resolved r = resolve(&room.colour[i], &room.depth[i], plane);
            t.pixels[i] = r.colour;
            t.depth[i] = r.depth;
        }
    });
}

bool plain(const depth_target& t) { return !t.depth; }

}  // namespace

void fill_smooth_triangles(const depth_target& t, size_t count, const shaded_vertex* corners,
                           smooth_sample_room& room) {
    if (plain(t)) {
        fill_shaded_triangles(t, count, corners);
        return;
    }
    if (!corners || count == 0 || t.clip.empty() || !t.pixels) return;
    reach_bounds b;
    for (size_t k = 0; k < 3 * count; ++k) b.add(corners[k]);
    fill_smooth(t, room, b.in(t.clip), [&](const depth_target& at) { fill_shaded_triangles(at, count, corners); });
}

void fill_smooth_mesh(const depth_target& t, const shaded_mesh& mesh, smooth_sample_room& room) {
    if (plain(t)) {
        fill_shaded_mesh(t, mesh);
        return;
    }
    if (!mesh.corners || !mesh.cells || mesh.rows < 2 || mesh.columns < 2 || t.clip.empty() || !t.pixels) return;
    reach_bounds b;
    const size_t n = size_t(mesh.rows) * size_t(mesh.columns);
    for (size_t k = 0; k < n; ++k) b.add(mesh.corners[k]);
    fill_smooth(t, room, b.in(t.clip), [&](const depth_target& at) { fill_shaded_mesh(at, mesh); });
}
