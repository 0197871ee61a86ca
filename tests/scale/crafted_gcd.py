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

  crafted_gcd.py FAMILY DEGREE OUT [LONG]
    A = G·(X - 2), B = G·v, G random monic of degree DEGREE (values -9..9),
    v the 0/1 digits of N, so that every prime dividing N sees X - 2 in the
    gcd and the values at X = 2^7 and 2^23 share 2^k - 2 when N has it:
    primes    N = the 41 gcd primes k·2^21 + 1 in (2^30, 2^31)
    small     N = the three small transform primes k·2^24 + 1
    points    N = (2^7 - 2)·(2^23 - 2)
    all       N = the 41 primes times the points (deg v = 1,278)
    control   v(2) = that N + 2
    LONG multiplies N by 3^2366 (deg v = 5,028).
    wide      A = A0·W, B = G·V, G = (1 - X)^24·W: A0 = prod_{i<=60} (1 - X^(s·i)),
              W random ±1 of degree w = DEGREE - 1830·s, V random ±1 of degree
              10; DEGREE = deg A, s = 1 below 18300, else DEGREE // 1830: 19 at
              36300 (w = 1530), 39 at 72600 (w = 1230), 54 at 10^5 (w = 1180)
    widecontrol  the same B and G, A = G·(sparse ±1) of A0's degree
    widerepeat   G and A of wide, "gcd 1 2 2 ... 2" with 999 copies of A
    widerepeatcontrol  the same with A of widecontrol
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


def dense_mul(a, b):
    """The product of two lists of integer coefficients by Kronecker substitution."""
    bound = max(map(abs, a)) * max(map(abs, b)) * min(len(a), len(b))
    bits = bound.bit_length() + 2
    pack = lambda p: sum(c << (bits * i) for i, c in enumerate(p))
    value = pack(a) * pack(b)
    out, half, mask = [], 1 << (bits - 1), (1 << bits) - 1
    for _ in range(len(a) + len(b) - 1):
        digit = value & mask
        if digit >= half:
            digit -= 1 << bits
        out.append(digit)
        value = (value - digit) >> bits
    return out


def text_of(coefficients):
    """The program's notation of a polynomial, highest power first."""
    parts = []
    for e in range(len(coefficients) - 1, -1, -1):
        c = coefficients[e]
        if c == 0:
            continue
        sign = "+" if c > 0 else "-"
        size = "" if abs(c) == 1 and e > 0 else str(abs(c))
        power = "" if e == 0 else ("X" if e == 1 else f"X^{e}")
        parts.append(sign + size + power)
    return "".join(parts)


def primitive_positive(coefficients):
    from math import gcd
    content = 0
    for c in coefficients:
        content = gcd(content, c)
    sign = 1 if coefficients[-1] > 0 else -1
    return [sign * c // content for c in coefficients]


def as_dict(coefficients):
    return {e: c for e, c in enumerate(coefficients) if c != 0}


def gcd_primes():
    primes, k = [], (1 << 10) - 1
    while (k << 21) > (1 << 30):
        if is_prime((k << 21) + 1):
            primes.append((k << 21) + 1)
        k -= 1
    return primes


def families(kind, degree, out, long):
    rng = random.Random(f"{kind}{degree}{long}")
    if kind.startswith("wide"):
        s = degree // 1830 if degree >= 1830 * 10 else 1
        w = degree - 1830 * s
        a0 = [1]
        for i in range(1, 61):
            factor = [0] * (s * i + 1)
            factor[0], factor[-1] = 1, -1
            a0 = dense_mul(a0, factor)
        W = [rng.choice((-1, 1)) for _ in range(w + 1)]
        V = [rng.choice((-1, 1)) for _ in range(11)]
        g = W
        for _ in range(24):
            g = dense_mul(g, [1, -1])
        b = dense_mul(g, V)
        if kind in ("widecontrol", "widerepeatcontrol"):
            sparse = [0] * (len(a0))
            for e in rng.sample(range(1, len(a0) - 1), 58) + [0, len(a0) - 1]:
                sparse[e] = rng.choice((-1, 1))
            a = dense_mul(g, sparse)
        else:
            a = dense_mul(a0, W)
        expected = primitive_positive(g)
        with open(out, "w") as f:
            if kind.startswith("widerepeat"):
                f.write(add_command(as_dict(expected)) + add_command(as_dict(a)) +
                        "gcd 1" + " 2" * 999 + " = n\nexit\n")
            else:
                f.write(add_command(as_dict(a)) + add_command(as_dict(b)) + "gcd 1 2 = n\nexit\n")
        print(text_of(expected))
        return
    points = ((1 << 7) - 2) * ((1 << 23) - 2)
    product = 1
    for p in gcd_primes():
        product *= p
    small = 2130706433 * 2113929217 * 2013265921
    n = {"primes": product, "small": small, "points": points, "all": product * points,
         "control": product * points + 2}[kind]
    if long:
        n *= 3 ** 2366
    v = [int(bit) for bit in reversed(bin(n)[2:])]
    g = [rng.randrange(-9, 10) for _ in range(degree)] + [1]
    a = dense_mul(g, [-2, 1])
    b = dense_mul(g, v)
    with open(out, "w") as f:
        f.write(add_command(as_dict(a)) + add_command(as_dict(b)) + "gcd 1 2 = n\nexit\n")
    print(text_of(primitive_positive(g)))


if __name__ == "__main__":
    if sys.argv[1] in ("ordinary", "crafted", "factored"):
        main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
    else:
        families(sys.argv[1], int(sys.argv[2]), sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == "1")
