#include "render/surface_lighting.h"

#include <cmath>
#include <cstdint>

#include "platform/parallel_loops.h"

namespace {

vec3 minus(const dot& a, const dot& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float length(vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// facing ^ highlight_power by squaring.
float highlight_falloff(float facing) {
    float result = 1.0f, base = facing;
    for (unsigned e = highlight_power; e != 0; e >>= 1) {
        if (e & 1u) result *= base;
        base *= base;
    }
    return result;
}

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
