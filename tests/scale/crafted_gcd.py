#!/usr/bin/env python3
"""Writes gcd sessions whose operands share a root modulo the first primes of
the gcd's prime sequence (the largest primes k·2^24 + 1 below 2^62) but not
over the integers, so that the images there have a spurious linear factor.

  crafted_gcd.py KIND DEGREE OUT
    crafted   A0, B0: sparse, both vanishing at one point a modulo the first
              two primes; A0 is irreducible (Eisenstein at 2) and deg B0 <
              deg A0, so their gcd is 1
    factored  (X^2+X+1)·A0 and (X^2+X+1)·B0: gcd X^2+X+1
    ordinary  the same shapes with coefficients of the same size that were
              not chosen (the reference for time and memory)

Each session adds the two polynomials, asks for their gcd (not stored) and
exits; the expected gcd is printed on standard output.
"""
import random
import sys


def is_prime(n):
    if n < 2:
        return False
    bases = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37]
    for b in bases:
        if n % b == 0:
            return n == b
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    for b in bases:
        x = pow(b, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def first_primes(count):
    primes, k = [], ((1 << 62) - 2) >> 24
    while len(primes) < count:
        if is_prime((k << 24) + 1):
            primes.append((k << 24) + 1)
        k -= 1
    return primes


def gauss_reduced(w, modulus):
    """A reduced basis of the lattice {(x, y): x + y·w ≡ 0 (mod modulus)}."""
    u, v = (modulus, 0), (-w % modulus, 1)
    norm = lambda t: t[0] * t[0] + t[1] * t[1]
    if norm(u) < norm(v):
        u, v = v, u
    while norm(v) < norm(u):
        q = round((u[0] * v[0] + u[1] * v[1]) / norm(v))
        u, v = v, (u[0] - q * v[0], u[1] - q * v[1])
    return u, v


def small_solution(w, target, modulus):
    """Small (x, y) with x + y·w ≡ target (mod modulus): the target (target, 0)
    minus the lattice point Babai's rounding finds next to it."""
    from fractions import Fraction
    u, v = gauss_reduced(w, modulus)
    det = u[0] * v[1] - u[1] * v[0]
    s = round(Fraction(target * v[1], det))
    t = round(Fraction(-target * u[1], det))
    return target - s * u[0] - t * v[0], -s * u[1] - t * v[1]


def vanishing(degree, exponent, a, modulus):
    """X^degree + 2·(y·X^exponent + x) with x odd (Eisenstein at 2), vanishing at a."""
    half = pow(2, -1, modulus)
    x, y = small_solution(pow(a, exponent, modulus), -pow(a, degree, modulus) * half % modulus, modulus)
    if x % 2 == 0 or max(abs(2 * x), abs(2 * y)) >= 1 << 31:
        return None
    return {degree: 1, exponent: 2 * y, 0: 2 * x}


def times_x2_x_1(poly):
    out = {}
    for e, c in poly.items():
        for s in range(3):
            out[e + s] = out.get(e + s, 0) + c
    return {e: c for e, c in out.items() if c}


def add_command(poly):
    return "add %d " % max(poly) + " ".join(f"{e} {c}" for e, c in sorted(poly.items(), reverse=True)) + " =\n"


def main(kind, degree, out):
    rng = random.Random(f"{kind}{degree}")
    modulus = first_primes(1)[0]
    while True:
        a = rng.randrange(2, modulus)
        pa = vanishing(degree, degree // 2, a, modulus)
        pb = vanishing(degree - 7, degree // 3, a, modulus)
        if pa and pb:
            break
    if kind == "ordinary":
        # Same shapes and sizes, values not chosen: A0 still Eisenstein.
        pa = {e: (c if e == degree else 2 * (rng.randrange(-(1 << 29), 1 << 29) | (e == 0))) for e, c in pa.items()}
        pb = {e: (c if e == degree - 7 else 2 * rng.randrange(1, 1 << 29)) for e, c in pb.items()}
    gcd = "+1"
    if kind == "factored":
        pa, pb, gcd = times_x2_x_1(pa), times_x2_x_1(pb), "+X^2+X+1"
    with open(out, "w") as f:
        f.write(add_command(pa) + add_command(pb) + "gcd 1 2 = n\nexit\n")
    print(gcd)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
