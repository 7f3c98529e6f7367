// The choice between a loop's versions for the base instruction set and for AVX2's wider
// vectors, which take the same operations on the same numbers. Owns no state but the
// processor's answer, asked once.
#pragma once

// Which vectors the loops take their numbers in: the widest the processor has, or the
// base instruction set's (the same results either way).
enum class vector_lanes { widest, base };

#if defined(__x86_64__)
#define ORBALIND_AVX2_LANES 1
#else
#define ORBALIND_AVX2_LANES 0
#endif

// Whether a loop with an AVX2 version takes it: `lanes` asks for the widest and the
// processor has AVX2.
inline bool avx2_lanes(vector_lanes lanes) {
#if ORBALIND_AVX2_LANES
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return lanes == vector_lanes::widest && avx2;
#else
    (void)lanes;
    return false;
#endif
}
