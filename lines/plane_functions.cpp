/*
 * Plane and direction geometry on plain values: image distances, crossings of segments, angles of
 * a direction and the split of a dot number into row and column. A crossing is found on the two
 * unbounded lines first and then tested against the segment lengths.
 */
#include "lines/plane_functions.h"

#include <cmath>

#include "lines/body_lines.h"

namespace {

constexpr double near_axis = 2e-6;
constexpr double pi = 3.141592654;
constexpr double two_pi = 6.283185308;
constexpr float half_pi_f = 1.5707964f;
constexpr float three_half_pi_f = 4.712389f;

// Coefficients of the line through p and q: b*x + a*y + c = 0.
struct line_coefficients {
    float a, b, c;
};

// For p (0,0) and q (2,2), dx = dy = -2 gives a = 2, b = -2, c = 0, the line -2x + 2y = 0.
// Coinciding points give all zeros, hence a zero determinant in segment_intersect.
line_coefficients coefficients(const pdot& p, const pdot& q) {
    const float dx = p.img_x - q.img_x, dy = p.img_y - q.img_y;
    return {-dx, dy, dx * q.img_y - dy * q.img_x};
}

}  // namespace

float plane_dist(const pdot& a, const pdot& b) {
    const float dx = a.img_x - b.img_x, dy = a.img_y - b.img_y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

int segment_intersect(const pdot& p, const pdot& q, const pdot& r, const pdot& s, pdot& out) {
    const line_coefficients l1 = coefficients(p, q), l2 = coefficients(r, s);
    const float det = l1.b * l2.a - l2.b * l1.a;
    if (det == 0.0f) return 0;
    out.img_x = (l1.a * l2.c - l1.c * l2.a) / det;
    out.img_y = (l2.b * l1.c - l1.b * l2.c) / det;
    // The point already lies on both lines, so it is between two ends when it is nearer to each of
    // them than they are to each other. Because out is written before these distances are taken,
    // it must not be one of the four ends.
    const float len1 = plane_dist(p, q), len2 = plane_dist(r, s);
    // Strictly inside both: a meeting at an end does not count.
    const bool inside = plane_dist(p, out) - len1 < 0.0f && plane_dist(out, q) - len1 < 0.0f &&
                        plane_dist(r, out) - len2 < 0.0f && plane_dist(out, s) - len2 < 0.0f;
    return inside ? 1 : 0;
}

int segment_intersect(const body_proj& p, const surf_line& s1, const surf_line& s2, pdot& out) {
    const pdot *a = line_from(p, s1), *b = line_to(p, s1), *c = line_from(p, s2), *d = line_to(p, s2);
    if (!a || !b || !c || !d) return 0;
    return segment_intersect(*a, *b, *c, *d, out);
}

void direction_angles(float x, float y, float z, eye_angles& out) {
    const double xd = x, yd = y, zd = z;
    const double rho = std::sqrt(xd * xd + yd * yd);
    if (zd > near_axis) {
        out.theta = static_cast<float>(std::atan(rho / zd));
    } else if (zd < -near_axis) {
        // The arctangent is negative here, so adding pi puts theta between pi/2 and pi.
        out.theta = static_cast<float>(pi + std::atan(rho / zd));
    } else {
        out.theta = half_pi_f;
    }
    if (xd > near_axis) {
        // The positive x axis itself gives 2 pi, not 0; so does a y too small beside x
        // for its angle to be a float above 0.
        const double azimuth = std::atan(yd / xd);
        const bool above_zero = yd > 0.0 && static_cast<float>(azimuth) > 0.0f;
        out.phi = static_cast<float>(above_zero ? azimuth : two_pi + azimuth);
    } else if (xd < -near_axis) {
        out.phi = static_cast<float>(pi + std::atan(yd / xd));
    } else {
        // With x counted as 0, any y that is not positive gives 3 pi/2, including y = 0 for a
        // direction along z.
        out.phi = yd > 0.0 ? half_pi_f : three_half_pi_f;
    }
}

int line_has_end(const box_edge& line, const pdot* p) { return line.from == p || line.to == p ? 1 : 0; }

// With nv = 4 a row has 5 dots: dot 8 is in row (8 - 1) / 5 = 1 and column 8 - 5 - 1 = 2.
int32_t dot_row(int32_t k, const body& b) { return (k - 1) / (b.nv + 1); }

int32_t dot_col(int32_t k, const body& b) { return k - (b.nv + 1) * dot_row(k, b) - 1; }
