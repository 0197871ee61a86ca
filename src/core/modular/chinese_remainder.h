#pragma once

#include "core/int128.h"

#include <cstdint>

// Extends residues modulo `modulus` by residues modulo a further prime, giving
// residues modulo modulus·prime (Garner's step). Requires the prime coprime to
// the modulus, prime < 2^62 and modulus·prime < 2^127.
struct ResidueExtension {
    UInt128 modulus;
    std::uint64_t prime;
    std::uint64_t modulusInverse; // modulus^-1 mod prime
};

ResidueExtension residueExtension(UInt128 modulus, std::uint64_t prime);

// The x in [0, modulus·prime) with x ≡ residue (mod modulus) and
// x ≡ primeResidue (mod prime). Requires residue < modulus, primeResidue < prime.
UInt128 extendResidue(const ResidueExtension& extension, UInt128 residue,
                      std::uint64_t primeResidue);

// The representative of x in (-modulus/2, modulus/2]. Requires x < modulus < 2^127.
Int128 symmetricResidue(UInt128 x, UInt128 modulus);
