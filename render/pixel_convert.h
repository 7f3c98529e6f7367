// Float-to-pixel conversion shared by every drawer: truncation toward zero,
// saturated to the 32-bit range. Non-finite values are never converted.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/pm_types.h"

// Truncates v toward zero into `out`, saturating to [INT32_MIN, INT32_MAX].
// Returns false, leaving `out` alone, when v is NaN or infinite.
inline bool to_pixel(double v, LONG& out) {
    if (v > -2147483649.0 && v < 2147483648.0) {  // false for NaN
        out = static_cast<LONG>(v);
        return true;
    }
    if (!std::isfinite(v)) return false;
    out = v > 0 ? INT32_MAX : INT32_MIN;
    return true;
}

// Both coordinates of a device point; false (and `out` untouched) when either is non-finite.
inline bool to_pixel_point(double x, double y, POINTL& out) {
    POINTL p;
    if (!to_pixel(x, p.x) || !to_pixel(y, p.y)) return false;
    out = p;
    return true;
}

// The whole part of a scale factor (truncated toward zero); non-finite values stay as
// they are, so that points mapped with them are refused.
inline float whole_part(float v) {
    return std::fabs(v) < 8388608.0f ? static_cast<float>(static_cast<int32_t>(v)) : v;
}
