// Exact integer helpers for pixel geometry whose intermediate products exceed 64 bits
// (coordinates of +/- 2^31 multiplied together). Arithmetic only.
#pragma once

#include <cstdint>

__extension__ typedef __int128 int128;

// Quotients rounded toward minus and plus infinity; `d` must be positive.
inline int128 floor_div(int128 n, int128 d) {
    int128 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline int128 ceil_div(int128 n, int128 d) { return -floor_div(-n, d); }

inline int64_t floor_div64(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline int64_t ceil_div64(int64_t n, int64_t d) { return -floor_div64(-n, d); }
