#pragma once

// Compiles a hot loop twice, for AVX2 and for the x86-64 baseline, and picks
// one when the program loads: the 64-bit products of 32-bit values in these
// loops vectorise only with AVX2, which makes them about four times faster.
// The choice at load time needs ifunc support, hence Linux only.
// A cloned function stays inside its file, called through a plain one that
// the header declares: clang wants every declaration of a clone to carry the
// attribute, and links a plain declaration to nothing.
// A cloned function must not throw: it reports through its result and the
// caller throws. GCC 12 at -O2 moves a clone's throw into a cold part whose
// unwind information loses the caller's registers, so the exception crashes
// the program on its way out (seen with the RelWithDebInfo build).
// A build with POLYCALC_NO_VECTORISE (CMake option POLYCALC_VECTORISE=OFF)
// compiles the baseline only, as a machine without AVX2 runs it.
#if defined(__x86_64__) && defined(__linux__) && defined(__has_attribute) &&                       \
    !defined(POLYCALC_NO_VECTORISE)
#if __has_attribute(target_clones)
#define POLYCALC_VECTORISED [[gnu::target_clones("avx2", "default")]]
#endif
#endif

#ifndef POLYCALC_VECTORISED
#define POLYCALC_VECTORISED
#endif
