// The seven built-in parametric surfaces, their menu order and the defaults the
// demo-model command offers. Pure functions of (u, v); they touch no scene state.
#pragma once

#include <cstdint>

#include "model/model.h"

// Each fills x, y, z of `out` (computed in double, stored as float) from the parameters
// and returns `out`; the neighbour references are left alone.
dot* flat_square(float u, float v, dot* out);          // Model1
dot* cylinder(float u, float v, dot* out);             // Model2
dot* sphere(float u, float v, dot* out);               // Model3
dot* wavy_ring(float u, float v, dot* out);            // Model4
dot* spiral_shell(float u, float v, dot* out);         // Model5
dot* step_of_revolution(float u, float v, dot* out);   // Model6
// Model7. At u = v = 0 exactly, where the quotient is undefined, z takes its limit
// 12*pi*0.85 (about 32.04), so every grid point is finite.
dot* ripple(float u, float v, dot* out);

// The generators in menu order: slot k is menu "Model<k+1>".
extern const generator_fn demo_generators[demo_slot_count];
// The PM colour index of each slot, stored in `colour` when the mesh dialog is confirmed.
extern const int32_t demo_colours[demo_slot_count];

// Parameter rectangle offered for every demo surface.
constexpr float demo_u_min = -3.142f, demo_u_max = 3.142f;
constexpr float demo_v_min = -3.142f, demo_v_max = 3.142f;
// Grid sizes offered by the mesh dialog, and those of its DEFAULT button.
constexpr int32_t demo_grid_size = 20;
constexpr int32_t demo_default_button_grid_size = 16;
