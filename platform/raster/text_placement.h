// Where window text starts in its rectangle, as the raster and vector surfaces both
// place it. Arithmetic only.
#pragma once

#include <cstdint>

#include "platform/bounds.h"
#include "platform/pm_constants.h"
#include "platform/pm_types.h"
#include "platform/raster/wide_int.h"

struct text_start {
    int64_t x = 0, y = 0;  // device pixels, y upwards; may lie outside the 32-bit range
};

// The start point at which the hull of text box `box` (its first four corners, relative
// to the start point) is centred in `rect` along x for DT_CENTER and along y for
// DT_VCENTER, rounding toward minus infinity; otherwise against its left and top edges.
inline text_start place_text_box(const POINTL* box, const RECTL& rect, ULONG flags) {
    bounds2<int64_t> b = bounds2<int64_t>::of(box[0].x, box[0].y);
    for (int i = 1; i < 4; ++i) b.add(box[i].x, box[i].y);
    text_start at;
    at.x = (flags & DT_CENTER) != 0 ? floor_div64(int64_t(rect.xLeft) + rect.xRight - b.x_min - b.x_max, 2)
                                    : rect.xLeft - b.x_min;
    at.y = (flags & DT_VCENTER) != 0 ? floor_div64(int64_t(rect.yBottom) + rect.yTop - b.y_min - b.y_max, 2)
                                     : rect.yTop - b.y_max;
    return at;
}
