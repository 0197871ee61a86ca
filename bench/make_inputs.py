#!/usr/bin/env python3
"""Writes the comparison inputs: one polynomial per line as a gp vector
[c0,c1,...] (lowest power first), the same files for every program.

  mul_D      a, b           degree D each, coefficients in -100..100
  gcd_D      g, a, b        degree D each, coefficients in -20..20 (inputs g·a, g·b)
  divexact_D q, b, r        dividend q·b + r (degree 2D), monic divisor b of degree D,
                            deg r < D: every one of the D + 1 steps runs
  divstop_D  q, b, r        divisor with leading coefficient 7, deg r = 2D - D/2:
                            the division stops about D/2 steps in
  gcd9_G_U_V g, u, v        degrees G, U, V, coefficients in -9..9 (inputs g·u, g·v)
  coprime_A_B a, b          degrees A, B, coefficients in -9..9 (inputs a, b)
  many_N_G_D g, a1..aN      N inputs g·ai of degree D sharing g of degree G, -9..9
"""
import random
import sys


def poly(rng, degree, bound, lead=None):
    values = [rng.randint(-bound, bound) for _ in range(degree + 1)]
    if lead is not None:
        values[-1] = lead
    while values[-1] == 0:
        values[-1] = rng.randint(-bound, bound)
    return values


def write(path, polys):
    with open(path, "w") as f:
        for p in polys:
            f.write("[" + ",".join(map(str, p)) + "]\n")


def main(out, kind, degree, *more):
    rng = random.Random(f"{kind}{degree}")
    d = degree
    if kind == "mul":
        write(f"{out}/mul_{d}", [poly(rng, d, 100), poly(rng, d, 100)])
    elif kind == "gcd":
        write(f"{out}/gcd_{d}", [poly(rng, d, 20), poly(rng, d, 20), poly(rng, d, 20)])
    elif kind == "divexact":
        write(f"{out}/divexact_{d}", [poly(rng, d, 100), poly(rng, d, 100, lead=1), poly(rng, d - 1, 100)])
    elif kind == "divstop":
        write(f"{out}/divstop_{d}", [poly(rng, d, 100), poly(rng, d, 100, lead=7), poly(rng, 2 * d - d // 2, 100)])
    elif kind == "gcd9":
        u, v = more
        write(f"{out}/gcd9_{d}_{u}_{v}", [poly(rng, d, 9), poly(rng, u, 9), poly(rng, v, 9)])
    elif kind == "coprime":
        (b,) = more
        write(f"{out}/coprime_{d}_{b}", [poly(rng, d, 9), poly(rng, b, 9)])
    elif kind == "many":
        g, total = more
        write(f"{out}/many_{d}_{g}_{total}", [poly(rng, g, 9)] + [poly(rng, total - g, 9) for _ in range(d)])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], *map(int, sys.argv[3:]))
