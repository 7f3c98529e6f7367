// The three model transformations, applied in place to the dots, bounds and body axes
// of one body from its increments. Projection is the caller's (reproject_model).
#pragma once

#include "model/model.h"

// Adds (ax, ay, az) to every dot, to the bounds and to all six axis points.
void translate_body(body& b);
// Turns every dot about the body origin by phi about z, theta about y, then gamma
// about z (radians); the bounds become those of the turned dots; each axis tip turns
// about its own axis origin, which stays.
void rotate_body(body& b);
// Scales every dot about the body origin by (sx, sy, sz), the bounds and each axis
// tip likewise (about its own origin); the bounds stay ordered, min below max, also
// for a negative (mirroring) factor.
void scale_body(body& b);
