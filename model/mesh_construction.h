// Construction of a demo model's mesh from its patch and grid size, and the storage
// of the mesh arrays (allocators that end the process when the heap is exhausted).
// Fills one slot's body and projection record; drawing is the caller's.
#pragma once

#include <cstdint>

#include "model/model.h"

// Builds demo slot k (0..6) from its patch, nu, nv and colour unless it is in use:
// arrays, dots, links, wire box, projection and line table; then in_use 1, active 0,
// hide_lines 0, cover_surf 0, body_axes 1. Shows the wait pointer meanwhile. Needs the
// observer set and setup_world_axes run; the image grid is left to reproject_model.
// A negative nu or nv, or one whose dot or line count exceeds 32 bits, builds nothing.
// A picture that shows only filled or hidden-line cells never reads the line table; a
// one-shot renderer may leave it out (n_lines 0, empty lists).
enum class line_table_need { needed, not_drawn };
void construct_model(int k, line_table_need need = line_table_need::needed);
// Fills the dots of body p (0) from patch p on the (nu+1) x (nv+1) grid and their
// bounds; resets the translation and rotation increments and the body axes. With nu
// or nv 0 that direction has the single parameter value u_min or v_min.
void evaluate_patch(model& m, int p);
// dots = 1..(nu+1)(nv+1).
void alloc_body_dots(body& b);
// pdots = 1..n_dots, then lines = 1..n_lines.
void alloc_proj_arrays(body_proj& p);
void free_body_dots(body& b);
void free_proj_arrays(body_proj& p);
// Fill `out` with elements nlow..nhigh; nlow must be 1, the base of every mesh array.
// When the heap has no room, print "allocation failure in alloc_<name>()" and
// "nlow,nhigh = <nlow> <nhigh>" on standard output and end the process with status 1.
void alloc_dots(mesh_array<dot>& out, int32_t nlow, int32_t nhigh);
void alloc_pdots(mesh_array<pdot>& out, int32_t nlow, int32_t nhigh);
void alloc_surf_lines(mesh_array<surf_line>& out, int32_t nlow, int32_t nhigh);
