// Where window text starts in its rectangle, as the raster and vector surfaces both
// place it. Arithmetic only.
#pragma once

#include <algorithm>
#include <cstdint>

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
    int64_t x_min = box[0].x, x_max = box[0].x, y_min = box[0].y, y_max = box[0].y;
    for (int i = 1; i < 4; ++i) {
        x_min = std::min<int64_t>(x_min, box[i].x);
        x_max = std::max<int64_t>(x_max, box[i].x);
        y_min = std::min<int64_t>(y_min, box[i].y);
        y_max = std::max<int64_t>(y_max, box[i].y);
    }
    text_start at;
    at.x = (flags & DT_CENTER) != 0 ? floor_div64(int64_t(rect.xLeft) + rect.xRight - x_min - x_max, 2)
                                    : rect.xLeft - x_min;
    at.y = (flags & DT_VCENTER) != 0 ? floor_div64(int64_t(rect.yBottom) + rect.yTop - y_min - y_max, 2)
                                     : rect.yTop - y_max;
    return at;
}
