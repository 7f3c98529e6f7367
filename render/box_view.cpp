/*
 * Sorts the view of a box into one of eight cases, four quadrants of azimuth times up or down, and
 * copies that case's table row into the result. The direction runs from the box centre to a point
 * built from the eye angles, and must be normalised before case_of can pick the row. Only the
 * label ranges are computed, from the extents of the model's first body.
 */
#include "render/box_view.h"

#include <cmath>
#include <cstring>

#include "lines/eye_point.h"
#include "lines/plane_functions.h"

namespace {

constexpr double pi = 3.141592654;
constexpr double two_pi = 6.283185308;
constexpr double half_pi = 1.570796327;
constexpr double three_half_pi = 4.712388981;

enum axis_id { axis_x = 0, axis_y = 1, axis_z = 2 };

// One row of the table. Slot s of the two face arrays holds the two faces of one pair (0/1, 2/3,
// 4/5), so together they name all six. The label slots follow label_axes instead, whose order
// changes with the quadrant.
struct box_case {
    int near_corner;
    int16_t near_faces[3];
    int16_t back_faces[3];
    const char* places[3];
    axis_id label_axes[3];
};

// By quadrant of the azimuth, then up (polar angle below pi/2) or down.
constexpr box_case box_cases[8] = {
    {0, {1, 3, 5}, {0, 2, 4}, {"x_top", "x_top", "x_top"}, {axis_y, axis_z, axis_x}},
    {5, {1, 3, 4}, {0, 2, 5}, {"x_bottom", "x_top", "x_top"}, {axis_y, axis_z, axis_x}},
    {1, {0, 3, 5}, {1, 2, 4}, {"y_right", "y_right", "y_left"}, {axis_z, axis_x, axis_y}},
    {6, {0, 3, 4}, {1, 2, 5}, {"y_right", "y_left", "y_left"}, {axis_z, axis_x, axis_y}},
    {2, {0, 2, 5}, {1, 3, 4}, {"x_top", "x_bottom", "x_bottom"}, {axis_y, axis_z, axis_x}},
    {7, {0, 2, 4}, {1, 3, 5}, {"x_bottom", "x_bottom", "x_bottom"}, {axis_y, axis_z, axis_x}},
    {3, {1, 2, 5}, {0, 3, 4}, {"y_left", "y_right", "y_right"}, {axis_z, axis_x, axis_y}},
    {4, {1, 2, 4}, {0, 3, 5}, {"y_left", "y_left", "y_right"}, {axis_z, axis_x, axis_y}},
};

// The angles of direction_angles brought to theta in [0, pi] and phi in [0, 2pi).
void normalise(double& phi, double& theta) {
    // Subtracting from infinity never brings it into range, so the loops below would not end; such
    // angles fall back to case 0.
    if (!std::isfinite(phi) || !std::isfinite(theta)) {
        phi = 0;
        theta = 0;
        return;
    }
    while (theta > pi) theta -= two_pi;
    while (theta <= -pi) theta += two_pi;
    // A negative polar angle is the same direction seen from the opposite azimuth: theta -0.5, phi
    // 0 becomes 0.5, pi. This comes before the phi loops because the added pi can push phi past
    // its range.
    if (theta < 0) {
        theta = -theta;
        phi += pi;
    }
    while (phi >= two_pi) phi -= two_pi;
    while (phi < 0) phi += two_pi;
}

int case_of(double phi, double theta) {
    // A boundary angle belongs to the higher quadrant. For example, phi 2 and theta 2 give
    // quadrant 1, down, so row 3 and near corner 6.
    const int quadrant = phi < half_pi ? 0 : phi < pi ? 1 : phi < three_half_pi ? 2 : 3;
    return 2 * quadrant + (theta < half_pi ? 0 : 1);
}

void axis_bounds(const body& b, axis_id a, float& lo, float& hi) {
    switch (a) {
        case axis_x: lo = b.x_min; hi = b.x_max; break;
        case axis_y: lo = b.y_min; hi = b.y_max; break;
        case axis_z: lo = b.z_min; hi = b.z_max; break;
    }
}

}  // namespace

pdot* analyse_box_view(eye_angles e, model& m, box_view& view) {
    const float* c0 = m.box_corners[0];
    const float* c7 = m.box_corners[7];
    // The midpoint of corners 0 and 7 is the centre only while these two are diagonally opposite.
    const float centre[3] = {(c0[0] + c7[0]) / 2, (c0[1] + c7[1]) / 2, (c0[2] + c7[2]) / 2};
    const body& b = first_body(m);
    const float screen_dist = b.view ? b.view->screen_dist : view_state.screen_dist;
    const double reach = double(e.r) + 2.0 * screen_dist;
    const vec3 seen_from = eye_point(e.phi, e.theta, reach);
    eye_angles direction;
    direction_angles(seen_from.x - centre[0], seen_from.y - centre[1], seen_from.z - centre[2], direction);
    double phi = direction.phi, theta = direction.theta;
    normalise(phi, theta);

    const box_case& c = box_cases[case_of(phi, theta)];
    for (int s = 0; s < 3; ++s) {
        view.near_faces[s] = c.near_faces[s];
        view.back_faces[s] = c.back_faces[s];
        std::strncpy(view.label_place[s], c.places[s], label_place_size - 1);
        // strncpy adds no terminator when the text fills the count.
        view.label_place[s][label_place_size - 1] = '\0';
        float lo = 0, hi = 0;
        axis_bounds(b, c.label_axes[s], lo, hi);
        const float extent = hi - lo;
        // Widens the range by 4% at each end: 0..50 becomes -2..52.
        view.label_from[s] = lo - 0.04f * extent;
        view.label_to[s] = hi + 0.04f * extent;
    }
    return &m.box_pcorners[c.near_corner];
}
