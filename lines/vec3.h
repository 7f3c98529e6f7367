// A 3-vector of world coordinates, stored as 32-bit floats.
// Shared by the orientation measures and the observer geometry; holds no state.
#pragma once

struct vec3 {
    float x = 0, y = 0, z = 0;
};
