// Points along the direction of the eye, given by its angles phi and theta (radians).
// Arithmetic only.
#pragma once

#include <cmath>

#include "lines/vec3.h"

// The point at `distance` from the world origin towards the eye at angles (phi, theta):
// distance * (sin theta cos phi, sin theta sin phi, cos theta), formed in double and
// stored as float. A distance of 1 gives the unit viewing direction.
inline vec3 eye_point(float phi, float theta, double distance) {
    const double st = std::sin(static_cast<double>(theta));
    return {static_cast<float>(distance * st * std::cos(static_cast<double>(phi))),
            static_cast<float>(distance * st * std::sin(static_cast<double>(phi))),
            static_cast<float>(distance * std::cos(static_cast<double>(theta)))};
}
