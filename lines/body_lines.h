// The line table of one mesh: ends, kinds and triangle wings of every grid line and
// diagonal, the silhouette (visual boundary) list and the four border lists.
// Built once per model; drawing only reads it.
#pragma once

#include <cstdint>

#include "model/model.h"

// Builds p.lines (1..n_lines, allocated with n_lines = 3 nu nv + nu + nv) and the five
// lists of p from the linked dots and the pdots, for the observer e (angles phi,
// theta, distance r) and the eye's distance screen_dist behind the screen plane; the
// lists are started afresh. Grids of one interval along u or v get the
// full table (silhouette tests where both cells exist); with nu or nv 0 the single
// row or column of grid lines gets its ends and kind, and no wings or lists.
void construct_body_lines(eye_angles e, float screen_dist, body& b, body_proj& p);

// Line numbers 1..L of the lines of cell (i, j), 0 <= i < nu, 0 <= j < nv; only nv
// of the body is read.
int32_t diag_line_index(int32_t i, int32_t j, const body& b);
int32_t row_line_index(int32_t i, int32_t j, const body& b);
int32_t next_row_line_index(int32_t i, int32_t j, const body& b);
int32_t col_line_index(int32_t i, int32_t j, const body& b);
int32_t next_col_line_index(int32_t i, int32_t j, const body& b);
// Stores the two ends of line `number` (1..n_lines): pdots of p, or null for none.
void set_line_ends(int32_t number, body_proj& p, pdot* from, pdot* to);

// The records a line's numbers stand for: its ends among p.pdots and its wings
// (k = 1..4) among p.lines; null for 0 or a number outside the arrays.
const pdot* line_from(const body_proj& p, const surf_line& l);
const pdot* line_to(const body_proj& p, const surf_line& l);
const surf_line* line_wing(const body_proj& p, const surf_line& l, int k);
// The number of a line of p's table, 1..n_lines.
inline int32_t line_number(const body_proj& p, const surf_line& l) { return p.lines.number_of(&l); }
