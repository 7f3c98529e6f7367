// The area patterns as 8 x 8 bitmaps anchored to device coordinates. Data only.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

// Rows of the pattern, indexed by device y & 7; bit (x & 7) of a row is on where the
// area colour goes. Null for PATSYM_SOLID, PATSYM_DEFAULT and unknown patterns (solid).
// PATSYM_DENSE1 is the densest (7/8 on), PATSYM_DENSE8 the sparsest (1/8 on).
const uint8_t* pattern_rows(LONG pattern);
