#include "render/surface_lighting.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/parallel_loops.h"

namespace {

vec3 minus(const dot& a, const dot& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float length(vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// result * base ^ e by squaring, unrolled at compile time so that a loop over points
// that calls it stays one straight body.
template <unsigned e>
float raised(float result, float base) {
    if constexpr (e == 0)
        return result;
    else
        return raised<(e >> 1)>((e & 1u) ? result * base : result, base * base);
}

// facing ^ highlight_power by squaring.
inline float highlight_falloff(float facing) { return raised<highlight_power>(1.0f, facing); }

// The normal of point (i, j) from its own neighbours; false where that vanishes.
bool own_normal(const body& b, int64_t rows, int64_t columns, int64_t i, int64_t j, vec3& out) {
    auto at = [&](int64_t i, int64_t j) -> const dot& { return b.dots[int32_t(i * columns + j + 1)]; };
    const int64_t i0 = i > 0 ? i - 1 : i, i1 = i < rows - 1 ? i + 1 : i;
    const int64_t j0 = j > 0 ? j - 1 : j, j1 = j < columns - 1 ? j + 1 : j;
    const vec3 n = cross(minus(at(i1, j), at(i0, j)), minus(at(i, j1), at(i, j0)));
    const float l = length(n);
    if (!(l > 0.0f && std::isfinite(l))) return false;
    out = {n.x / l, n.y / l, n.z / l};
    return true;
}

}  // namespace

vec3 vertex_normal(const body& b, int64_t i, int64_t j) {
    const int64_t rows = int64_t(b.nu) + 1, columns = int64_t(b.nv) + 1;
    vec3 n{};
    if (own_normal(b, rows, columns, i, j, n)) return n;
    for (int64_t step = 1; step < rows; ++step) {
        if (i + step < rows && own_normal(b, rows, columns, i + step, j, n)) return n;
        if (i - step >= 0 && own_normal(b, rows, columns, i - step, j, n)) return n;
    }
    return {};
}

std::vector<vec3> vertex_normals(const body& b) {
    if (b.nu < 1 || b.nv < 1) return {};
    const int64_t rows = int64_t(b.nu) + 1, columns = int64_t(b.nv) + 1;
    if (rows * columns != b.dots.size()) return {};
    std::vector<vec3> normals(size_t(rows * columns));
    // Bytes rather than bits: the rows are written over the threads.
    std::vector<uint8_t> known(normals.size(), 0);
    parallel_ranges(rows, 16, [&](int64_t first, int64_t last) {
        for (int64_t i = first; i < last; ++i) {
            for (int64_t j = 0; j < columns; ++j) {
                const size_t k = size_t(i * columns + j);
                known[k] = own_normal(b, rows, columns, i, j, normals[k]);
            }
        }
    });
    // Points without a normal of their own take the nearest one along u.
    for (int64_t i = 0; i < rows; ++i) {
        for (int64_t j = 0; j < columns; ++j) {
            const size_t k = size_t(i * columns + j);
            if (known[k]) continue;
            for (int64_t step = 1; step < rows; ++step) {
                const int64_t candidates[2] = {i + step, i - step};
                bool found = false;
                for (int64_t c : candidates) {
                    if (c < 0 || c >= rows || !known[size_t(c * columns + j)]) continue;
                    normals[k] = normals[size_t(c * columns + j)];
                    found = true;
                    break;
                }
                if (found) break;
            }
        }
    }
    return normals;
}

light_share head_light(vec3 n, vec3 p, vec3 eye) {
    vec3 l{eye.x - p.x, eye.y - p.y, eye.z - p.z};
    const float d = length(l);
    light_share s;
    s.colour = ambient_light;
    if (!(d > 0.0f) || !std::isfinite(d)) return s;
    const float c = (n.x * l.x + n.y * l.y + n.z * l.z) / d;
    const float facing = std::fabs(c);
    const float side = c < 0.0f ? back_side_factor : 1.0f;
    s.colour = (ambient_light + diffuse_light * facing) * side;
    s.highlight = highlight_light * highlight_falloff(facing) * side;
    return s;
}

namespace {

constexpr float infinite = std::numeric_limits<float>::infinity();

// a where `mask` is all ones, b where it is 0: a select the compiler keeps as one, where
// a condition on floats would make it branch around a.
inline float either(uint32_t mask, float a, float b) {
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) | (std::bit_cast<uint32_t>(b) & ~mask));
}

// The normals of the points 1 .. n - 2 of a row, as own_normal works them out, from the
// rows below and above and the points beside them; `own` clear where that vanishes.
// Their neighbours lie on every side, so the loop is one straight body over the row.
[[gnu::always_inline]] inline void inner_normals(int64_t n, const dot* __restrict here, const dot* __restrict down, const dot* __restrict up,
                   float* __restrict nx, float* __restrict ny, float* __restrict nz, uint8_t* __restrict own) {
    for (int64_t j = 1; j + 1 < n; ++j) {
        const float ux = up[j].x - down[j].x, uy = up[j].y - down[j].y, uz = up[j].z - down[j].z;
        const float vx = here[j + 1].x - here[j - 1].x, vy = here[j + 1].y - here[j - 1].y,
                    vz = here[j + 1].z - here[j - 1].z;
        const float x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
        const float l = std::sqrt(x * x + y * y + z * z);
        own[j] = (l > 0.0f) & (l < infinite);
        nx[j] = x / l;
        ny[j] = y / l;
        nz[j] = z / l;
    }
}

// head_light of n points with their normals, and whether each normal turns away from
// the eye, without branches: the side of a point is a select, and a point at the eye or
// at an infinite distance takes the ambient share.
[[gnu::always_inline]] inline void light_of_points(int64_t n, const float* __restrict px, const float* __restrict py, const float* __restrict pz,
                     const float* __restrict nx, const float* __restrict ny, const float* __restrict nz, vec3 eye,
                     float* __restrict colour, float* __restrict highlight, uint8_t* __restrict away) {
    for (int64_t j = 0; j < n; ++j) {
        const float lx = eye.x - px[j], ly = eye.y - py[j], lz = eye.z - pz[j];
        const float d = std::sqrt(lx * lx + ly * ly + lz * lz);
        const float towards = nx[j] * lx + ny[j] * ly + nz[j] * lz;
        const float c = towards / d;
        const float facing = std::fabs(c);
        const float side = either(0u - uint32_t(c < 0.0f), back_side_factor, 1.0f);
        const uint32_t seen = 0u - uint32_t((d > 0.0f) & (d < infinite));
        colour[j] = either(seen, (ambient_light + diffuse_light * facing) * side, ambient_light);
        highlight[j] = either(seen, highlight_light * highlight_falloff(facing) * side, 0.0f);
        away[j] = towards < 0.0f;
    }
}

// The normals of a row's inner points, and then the light of all its points, in the base
// instruction set's vectors or in AVX2's twice as wide ones: the same operations on the
// same numbers (no fused multiply-adds) either way.
void row_normals_base(int64_t i, int64_t rows, int64_t columns, const dot* dots, row_light& r) {
    inner_normals(columns, dots + i * columns, dots + (i > 0 ? i - 1 : i) * columns,
                  dots + (i < rows - 1 ? i + 1 : i) * columns, r.nx.data(), r.ny.data(), r.nz.data(), r.own.data());
}

void row_light_base(int64_t columns, vec3 eye, row_light& r) {
    light_of_points(columns, r.px.data(), r.py.data(), r.pz.data(), r.nx.data(), r.ny.data(), r.nz.data(), eye,
                    r.colour.data(), r.highlight.data(), r.turned_away.data());
}

#if ORBALIND_AVX2_LANES
[[gnu::target("avx2")]] void row_normals_wide(int64_t i, int64_t rows, int64_t columns, const dot* dots,
                                              row_light& r) {
    inner_normals(columns, dots + i * columns, dots + (i > 0 ? i - 1 : i) * columns,
                  dots + (i < rows - 1 ? i + 1 : i) * columns, r.nx.data(), r.ny.data(), r.nz.data(), r.own.data());
}

[[gnu::target("avx2")]] void row_light_wide(int64_t columns, vec3 eye, row_light& r) {
    light_of_points(columns, r.px.data(), r.py.data(), r.pz.data(), r.nx.data(), r.ny.data(), r.nz.data(), eye,
                    r.colour.data(), r.highlight.data(), r.turned_away.data());
}
#endif

// Whether all n marks (0 or 1) are 1, as one reduction over them.
bool every_one(size_t n, const uint8_t* __restrict marks) {
    uint8_t all = 1;
    for (size_t j = 0; j < n; ++j) all &= marks[j];
    return all == 1;
}

}  // namespace

void light_mesh_row(const body& b, int64_t i, vec3 eye, row_light& r, vector_lanes lanes) {
    const int64_t rows = int64_t(b.nu) + 1, columns = int64_t(b.nv) + 1;
    const size_t n = size_t(columns);
    for (std::vector<float>* v : {&r.colour, &r.highlight, &r.nx, &r.ny, &r.nz, &r.px, &r.py, &r.pz}) v->resize(n);
    r.turned_away.resize(n);
    r.own.resize(n);
    const dot* dots = &b.dots[1];
    const dot* here = dots + i * columns;
    const bool wide = avx2_lanes(lanes);
#if ORBALIND_AVX2_LANES
    if (wide)
        row_normals_wide(i, rows, columns, dots, r);
    else
#endif
        row_normals_base(i, rows, columns, dots, r);
    // The border points are one-sided, and points without a normal of their own take
    // the nearest one along u; the row is looked through point by point only when some
    // inner point has none.
    auto normal_alone = [&](int64_t j) {
        const vec3 v = vertex_normal(b, i, j);
        r.nx[size_t(j)] = v.x;
        r.ny[size_t(j)] = v.y;
        r.nz[size_t(j)] = v.z;
    };
    if (columns < 3 || every_one(size_t(columns - 2), r.own.data() + 1)) {
        normal_alone(0);
        if (columns > 1) normal_alone(columns - 1);
    } else {
        for (int64_t j = 0; j < columns; ++j)
            if (j == 0 || j == columns - 1 || !r.own[size_t(j)]) normal_alone(j);
    }
    // The points' coordinates apart, so that the light takes four points at a time.
    for (int64_t j = 0; j < columns; ++j) {
        r.px[size_t(j)] = here[j].x;
        r.py[size_t(j)] = here[j].y;
        r.pz[size_t(j)] = here[j].z;
    }
#if ORBALIND_AVX2_LANES
    if (wide) return row_light_wide(columns, eye, r);
#endif
    row_light_base(columns, eye, r);
}
