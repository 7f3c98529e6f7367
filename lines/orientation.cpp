/*
 * Measures how a grid cell is turned by adding the normals at two opposite corners, and compares
 * that with other cells or with the eye's position. av_orientation builds the sums; the
 * corner_agreement functions take dot products of them between cells that touch at a corner, and
 * view_angle2 multiplies the facing values of two cells that share a line. The normals are not
 * scaled to unit length, so larger cells give larger values. The body is only read and nothing is
 * kept between calls.
 */
#include "lines/orientation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lines/eye_point.h"

namespace {

vec3 difference(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Has to round as the sum inside cell_orientations does, so that both ways of computing an
// orientation agree.
vec3 sum(vec3 a, vec3 b) {
    return {static_cast<float>(static_cast<double>(a.x) + b.x), static_cast<float>(static_cast<double>(a.y) + b.y),
            static_cast<float>(static_cast<double>(a.z) + b.z)};
}

vec3 cross(vec3 a, vec3 b) {
    vec3 out;
    vec_cross(a, b, out);
    return out;
}

[[noreturn]] void unknown_code(const char* function, int code) {
    std::printf("in '%s'.... no such a possibility: i = %d\n", function, code);
    std::exit(1);
}

// Whether cell (i, j) is a cell of the grid.
bool has_cell(const body& b, int32_t i, int32_t j) { return i >= 0 && j >= 0 && i < b.nu && j < b.nv; }

vec3 orientation(const body& b, int32_t i, int32_t j, int code) {
    vec3 out;
    av_orientation(b, i, j, code, out);
    return out;
}

// The result points into storage, so two results in use together need two variables, as first and
// second below.
const vec3* orientation_or_null(const body& b, int32_t i, int32_t j, int code, vec3& storage) {
    if (!has_cell(b, i, j)) return nullptr;
    av_orientation(b, i, j, code, storage);
    return &storage;
}

}  // namespace

float vec_dist(vec3 a, vec3 b) {
    const vec3 d = difference(a, b);
    return static_cast<float>(std::sqrt(static_cast<double>(vec_dot(d, d))));
}

void av_orientation(const body& b, int32_t i, int32_t j, int code, vec3& out) {
    if (code != orientation_13 && code != orientation_24) unknown_code("av_orientation", code);
    const vec3 c1 = as_vec3(grid_dot(b, i, j)), c2 = as_vec3(grid_dot(b, i + 1, j)),
               c3 = as_vec3(grid_dot(b, i + 1, j + 1)), c4 = as_vec3(grid_dot(b, i, j + 1));
    // For the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) the four corner normals are (0,0,1),
    // so either code gives (0,0,2).
    if (code == orientation_13) {
        const vec3 n1 = cross(difference(c2, c1), difference(c4, c1));
        const vec3 n3 = cross(difference(c4, c3), difference(c2, c3));
        out = sum(n1, n3);
    } else {
        const vec3 n2 = cross(difference(c2, c1), difference(c3, c2));
        const vec3 n4 = cross(difference(c4, c3), difference(c1, c4));
        out = sum(n2, n4);
    }
}

float corner_agreement_13(const body& b, int32_t i, int32_t j) {
    // The cells touching this one only at corner 1, (i-1, j-1), and at corner 3, (i+1, j+1).
    vec3 first, second;
    return outer_agreement(orientation_or_null(b, i - 1, j - 1, orientation_13, first),
                           orientation_or_null(b, i + 1, j + 1, orientation_13, second),
                           orientation(b, i, j, orientation_13));
}

// In a 3 x 3 grid, cell (0, 0) has neither (-1, 1) nor (1, -1), so the result is -1.
float corner_agreement_24(const body& b, int32_t i, int32_t j) {
    // The cells touching this one only at corner 4, (i-1, j+1), and at corner 2, (i+1, j-1).
    vec3 first, second;
    return outer_agreement(orientation_or_null(b, i - 1, j + 1, orientation_24, first),
                           orientation_or_null(b, i + 1, j - 1, orientation_24, second),
                           orientation(b, i, j, orientation_24));
}

vec3 cell_eye(eye_angles e, float screen_dist) {
    const double distance = e.r + 2.0f * screen_dist;
    return eye_point(e.phi, e.theta, distance);
}

float view_angle2(eye_angles e, float screen_dist, const body& b, int32_t i, int32_t j, int code) {
    if (code != shared_next_row && code != shared_next_col) unknown_code("view_angle2", code);
    // Code 23 means corners 2 and 3, shared with cell (i+1, j); 34 means corners 3 and 4, shared
    // with (i, j+1). The caller must rule out the last row or column.
    const bool across_row = code == shared_next_row;
    // The shared line and the neighbour across it.
    const dot& a = across_row ? grid_dot(b, i + 1, j) : grid_dot(b, i + 1, j + 1);
    const dot& c = across_row ? grid_dot(b, i + 1, j + 1) : grid_dot(b, i, j + 1);
    const vec3 there = across_row ? orientation(b, i + 1, j, orientation_24) : orientation(b, i, j + 1, orientation_24);
    return facing_product(cell_eye(e, screen_dist), a, c, orientation(b, i, j, orientation_24), there);
}
