// Storage that drawing passes keep from one picture to the next: it only grows, so that
// a pass over a mesh of the same size allocates nothing.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Room for n elements in `v`, kept for later passes; false when the heap has none (then
// `v` is as it was).
template <typename T>
bool room_for(std::vector<T>& v, size_t n) {
    if (v.size() >= n) return true;
    try {
        v.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
