#pragma once

// Compiles a hot loop twice, for AVX2 and for the x86-64 baseline, and picks
// one when the program loads: the 64-bit products of 32-bit values in these
// loops vectorise only with AVX2, which makes them about four times faster.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define POLYCALC_VECTORISED [[gnu::target_clones("avx2", "default")]]
#else
#define POLYCALC_VECTORISED
#endif
