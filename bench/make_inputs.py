#!/usr/bin/env python3
"""Writes the comparison inputs: one polynomial per line as a gp vector
[c0,c1,...] (lowest power first), the same files for every program.

  mul_D      a, b           degree D each, coefficients in -100..100
  gcd_D      g, a, b        degree D each, coefficients in -20..20 (inputs g·a, g·b)
  divremainder_D q, b, r    dividend q·b + r (degree 2D), monic divisor b of degree D,
                            deg r < D: every one of the D + 1 steps runs
  divexact_D q, b           dividend q·b (degree 2D) with no remainder, q and b of
                            degree D, coefficients in -9..9
  divstop_D  q, b, r        divisor with leading coefficient 7, deg r = 2D - D/2:
                            the division stops about D/2 steps in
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


def main(out, kind, degree):
    rng = random.Random(f"{kind}{degree}")
    d = degree
    if kind == "mul":
        write(f"{out}/mul_{d}", [poly(rng, d, 100), poly(rng, d, 100)])
    elif kind == "gcd":
        write(f"{out}/gcd_{d}", [poly(rng, d, 20), poly(rng, d, 20), poly(rng, d, 20)])
    elif kind == "divexact":
        write(f"{out}/divexact_{d}", [poly(rng, d, 9), poly(rng, d, 9)])
    elif kind == "divremainder":
        write(f"{out}/divremainder_{d}", [poly(rng, d, 100), poly(rng, d, 100, lead=1), poly(rng, d - 1, 100)])
    elif kind == "divstop":
        write(f"{out}/divstop_{d}", [poly(rng, d, 100), poly(rng, d, 100, lead=7), poly(rng, 2 * d - d // 2, 100)])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
