#pragma once

// 128-bit integers, a compiler extension on GCC and Clang: wide enough to
// hold any sum of products of 32-bit or 64-bit values that the core forms.
// __extension__ keeps -Wpedantic quiet about the non-standard type.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
