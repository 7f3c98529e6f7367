// The bounds of a set of plane points, folded in one point at a time. Arithmetic only.
#pragma once

#include <algorithm>
#include <limits>

template <typename T>
struct bounds2 {
    T x_min, x_max, y_min, y_max;

    // The bounds of the single point (x, y).
    static bounds2 of(T x, T y) { return {x, x, y, y}; }
    // Bounds that any point widens (floating types only): min above max.
    static bounds2 none() {
        constexpr T inf = std::numeric_limits<T>::infinity();
        return {inf, -inf, inf, -inf};
    }
    // Widens the bounds to hold (x, y); a NaN coordinate widens nothing.
    void add(T x, T y) {
        x_min = std::min(x_min, x);
        x_max = std::max(x_max, x);
        y_min = std::min(y_min, y);
        y_max = std::max(y_max, y);
    }
    // Widens the bounds to hold `other`.
    void add(const bounds2& other) {
        x_min = std::min(x_min, other.x_min);
        x_max = std::max(x_max, other.x_max);
        y_min = std::min(y_min, other.y_min);
        y_max = std::max(y_max, other.y_max);
    }
};
