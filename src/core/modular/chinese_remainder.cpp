#include "core/modular/chinese_remainder.h"

#include "core/modular/modular_arithmetic.h"

#include <cassert>

ResidueExtension residueExtension(UInt128 modulus, std::uint64_t prime)
{
    const std::uint64_t modulusModPrime = static_cast<std::uint64_t>(modulus % prime);
    return ResidueExtension{modulus, prime, inverseMod(modulusModPrime, prime)};
}

UInt128 extendResidue(const ResidueExtension& extension, UInt128 residue,
                      std::uint64_t primeResidue)
{
    assert(residue < extension.modulus && primeResidue < extension.prime);
    const std::uint64_t p = extension.prime;
    const std::uint64_t difference =
        subMod(primeResidue, static_cast<std::uint64_t>(residue % p), p);
    const std::uint64_t step = mulMod(difference, extension.modulusInverse, p);
    return residue + extension.modulus * step;
}

Int128 symmetricResidue(UInt128 x, UInt128 modulus)
{
    assert(x < modulus);
    return x > modulus / 2 ? static_cast<Int128>(x) - static_cast<Int128>(modulus)
                           : static_cast<Int128>(x);
}
