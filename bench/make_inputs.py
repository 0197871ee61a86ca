#!/usr/bin/env python3
"""Writes the comparison inputs: one polynomial per line as a gp vector
[c0,c1,...] (lowest power first), the same files for every program.

  mul_D      a, b           degree D each, coefficients in -100..100
  mulby_D    a, b           degree D and 500000, coefficients in -100..100
  mulbits_D_A_B a, b         degree D each, coefficients uniform in -2^A..2^A and
                            -2^B..2^B (medium coefficients: two primes below 2^31
                            by their bound, results that fit 32 bits for the
                            shapes compared)
  mulwide_D  a, b           a of degree D with coefficients in 2^30..2^30+1000, b of
                            degree D in -1..1 whose nonzero coefficients alternate
                            1, -1 (every partial sum 0 or 1): two primes, fits
  mulhuge_D  a, b           degree D, coefficients +-(2^31-1000..2^31-1): three
                            primes; the result leaves 32 bits (polycalc refuses it)
  chain50    P1..P50, I     Pi = 1 - X^di (distinct di in 100..400), I the factors
                            of the chain in order (1..50): the product fits
  chain499   P1..P9, I      P1..P8 = +-X^di (di in 50..150), P9 of degree 100 in
                            -100..100; I = 9, then 1..8 over and over, 499 factors
  gcd_D      g, a, b        degree D each, coefficients in -20..20 (inputs g·a, g·b)
  divremainder_D q, b, r    dividend q·b + r (degree 2D), monic divisor b of degree D,
                            deg r < D: every one of the D + 1 steps runs
  divexact_D q, b           dividend q·b (degree 2D) with no remainder, q and b of
                            degree D, coefficients in -9..9
  divstop_D  q, b, r        divisor with leading coefficient 7, deg r = 2D - D/2:
                            the division stops about D/2 steps in
  gcd9_G_U_V g, u, v        degrees G, U, V, coefficients in -9..9 (inputs g·u, g·v)
  coprime_A_B a, b          degrees A, B, coefficients in -9..9 (inputs a, b)
  many_N_G_D g, a1..aN      N inputs g·ai of degree D sharing g of degree G, -9..9
  medium_D_A_B a, b         degree D, random coefficients within ±2^A and ±2^B
  wideby1x_D a, b           a of degree D with random 31-bit coefficients, b = 1 + X:
                            the result leaves 32 bits within its first few coefficients
  widebysmall_D a, b        a as above, b of degree D in -1..1: leaves 32 bits at once
  tinymul_D  a1, b1, ...    1000 pairs of degree D, coefficients in -100..100
  tinygcd_D  g1, a1, b1, ...  1000 triples: g of degree max(1, D/2), a and b of
                            degree D - deg g, coefficients in -9..9 (inputs g·a, g·b)
  tinycoprime_D a1, b1, ... 1000 pairs of degree D, coefficients in -9..9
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
    elif kind == "mulby":
        write(f"{out}/mulby_{d}", [poly(rng, d, 100), poly(rng, 500000, 100)])
    elif kind == "mulbits":
        bits_a, bits_b = more
        write(f"{out}/mulbits_{d}_{bits_a}_{bits_b}", [poly(rng, d, 2**bits_a), poly(rng, d, 2**bits_b)])
    elif kind == "mulwide":
        a = [rng.randint(2**30, 2**30 + 1000) for _ in range(d + 1)]
        b, sign = [], 1
        for _ in range(d):
            if rng.random() < 0.5:
                b.append(0)
            else:
                b.append(sign)
                sign = -sign
        b.append(sign)
        write(f"{out}/mulwide_{d}", [a, b])
    elif kind == "mulhuge":
        def huge():
            return [rng.choice((-1, 1)) * rng.randint(2**31 - 1000, 2**31 - 1) for _ in range(d + 1)]
        write(f"{out}/mulhuge_{d}", [huge(), huge()])
    elif kind == "chain" and d == 50:
        factors = [[1] + [0] * (e - 1) + [-1] for e in rng.sample(range(100, 401), 50)]
        write(f"{out}/chain50", factors + [list(range(1, 51))])
    elif kind == "chain" and d == 499:
        factors = [[0] * rng.randint(50, 150) + [rng.choice((-1, 1))] for _ in range(8)]
        factors.append(poly(rng, 100, 100))
        write(f"{out}/chain499", factors + [[9] + [1 + i % 8 for i in range(498)]])
    elif kind == "gcd":
        write(f"{out}/gcd_{d}", [poly(rng, d, 20), poly(rng, d, 20), poly(rng, d, 20)])
    elif kind == "divexact":
        write(f"{out}/divexact_{d}", [poly(rng, d, 9), poly(rng, d, 9)])
    elif kind == "divremainder":
        write(f"{out}/divremainder_{d}", [poly(rng, d, 100), poly(rng, d, 100, lead=1), poly(rng, d - 1, 100)])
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
    elif kind == "medium":
        low, high = more
        write(f"{out}/medium_{d}_{low}_{high}", [poly(rng, d, 2**low), poly(rng, d, 2**high)])
    elif kind == "wideby1x":
        write(f"{out}/wideby1x_{d}", [poly(rng, d, 2**31 - 1), [1, 1]])
    elif kind == "widebysmall":
        write(f"{out}/widebysmall_{d}", [poly(rng, d, 2**31 - 1), poly(rng, d, 1)])
    elif kind == "tinymul":
        write(f"{out}/tinymul_{d}", [poly(rng, d, 100) for _ in range(2000)])
    elif kind == "tinygcd":
        g = max(1, d // 2)
        write(f"{out}/tinygcd_{d}", [poly(rng, e, 9) for _ in range(1000) for e in (g, d - g, d - g)])
    elif kind == "tinycoprime":
        write(f"{out}/tinycoprime_{d}", [poly(rng, d, 9) for _ in range(2000)])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], *map(int, sys.argv[3:]))
