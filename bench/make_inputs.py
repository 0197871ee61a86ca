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
  divplain_M_K q, b, r      the ordinary division beside the two below: K quotient terms,
                            monic divisor of degree M, deg r < M, all in -100..100
  divsparse_M_K_V a, b      dividend and divisor: X^M + 1 (2X^M + 1 for the stops) times K
                            quotient terms 1, plus 2^31 - 3 below X^M (kernel_timer divide)
  divdense_M_K_V a, b       dividend and divisor: values +-(2^31 - 1) of alternating signs
                            times K quotient terms of both signs whose every walk stays in
                            range, each position below X^M starting within 4 of a limit
                            V: tight (no stop, no overflow); stop0, stop1 (the division stops
                            at the last or second-to-last step); overflow (one value leaves
                            32 bits by one, at a position the steps reach only near the end);
                            for divdense also uneven (values uneven by up to 2^18, starts
                            2^29 from the limits); for divsparse also lastterm (divisor
                            -X^M + 1, the last quotient term 2^31 overflows)
  gcd9_G_U_V g, u, v        degrees G, U, V, coefficients in -9..9 (inputs g·u, g·v)
  gcdscaled_G_U_S g, u, v   g of degree G, u and v of degree U, coefficients in -9..9,
                            u and v written times 2^S (inputs g·u·2^S, g·v·2^S: every
                            coefficient a multiple of 2^S, content 2^S)
  contents_D_V p            degree D, coefficients +-1 times 2 (V = plain: content
                            2), or (V = dropping) times 2^30 in the first block of 256,
                            one power of 2 less in each later block down to 2 at the
                            last: the content's candidate from the first values is
                            refused 29 times (kernel_timer primitive)
  coprime_A_B a, b          degrees A, B, coefficients in -9..9 (inputs a, b)
  many_N_G_D g, a1..aN      N inputs g·ai of degree D sharing g of degree G, -9..9
  medium_D_A_B a, b         degree D, random coefficients within ±2^A and ±2^B
  wideby1x_D a, b           a of degree D with random 31-bit coefficients, b = 1 + X:
                            the result leaves 32 bits within its first few coefficients
  widebysmall_D a, b        a as above, b of degree D in -1..1: leaves 32 bits at once
  negate_D   a, b           a of degree D, random in -(2^31-1)..2^31-1, b = -1
  ones1mx_D  a, b           a = (2^31-1)·(1 + X + ... + X^D), b = 1 - X
  alt1px_D   a, b           a of degree D, 2^31-1 and -(2^31-1) alternating, b = 1 + X
  sums1mx_D[_P] a, b        a·(1 - X) of degree D + 1 alternates 2^31-1, -2^31 (a: its
                            partial sums); with P, coefficient P of the product is
                            -2^31-1 instead (the product leaves 32 bits there)
  sparse_N_D a, b           N nonzero terms each at random powers up to D (0 and D
                            among them), coefficients in -100..100
  ladder_D   a1, b1, ...    pairs of degree 3·2^k/8 for 2^k from 2^11 to the longest
                            transform a degree-D product takes: each pair's product
                            the first of its transform length (kernel_timer ladder)
  tinymul_D  a1, b1, ...    1000 pairs of degree D, coefficients in -100..100
  tinygcd_D  g1, a1, b1, ...  1000 triples: g of degree max(1, D/2), a and b of
                            degree D - deg g, coefficients in -9..9 (inputs g·a, g·b)
  tinycoprime_D a1, b1, ... 1000 pairs of degree D, coefficients in -9..9
  tinyunlucky_D a1, b1, ... 1000 pairs X^2 - 2, 2^30·X - 1 (D = 1) or X^2 - 2, c·X - e
                            with random 30-bit c, e (D = 0, their control): the first
                            share a root modulo 2^61 - 1 (2^31 squared is 2 there), the
                            tiny gcd's one prime, so its image is unlucky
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


LIMIT = 2**31


def sparse_division(m, k, variant):
    """Dividend and divisor: X^m + 1 (2X^m + 1 for a stop) times the all-ones
    quotient, plus 2^31 - 3 at every power below X^m: each of those positions
    meets one step, which takes it from 2^31 - 2 down by one."""
    lead = 2 if variant.startswith("stop") else -1 if variant == "lastterm" else 1
    b = [1] + [0] * (m - 1) + [lead]
    q = [1] * k
    a = [0] * (m + k)
    for t in range(k):
        a[t] += q[t]
        a[t + m] += lead * q[t]
    for j in range(m):
        a[j] += LIMIT - 3
    if variant.startswith("stop"):
        a[m + int(variant[4:])] += 1  # 2 + 1 there: not a multiple of 2
    elif variant == "overflow":
        a[5] = LIMIT - 1  # q[5] = -1: its step takes 2^31 - 1 up to 2^31
        a[5 + m] -= 2 * lead
    elif variant == "lastterm":
        a[m] += 1 - LIMIT  # the last step's r is -2^31: its term 2^31 over -1 overflows
    return a, b


def alternating_terms(rng, k, zeros=0.3):
    """k values whose nonzero ones alternate 1, -1 (each 0 with probability
    zeros), the highest nonzero: every sum of consecutive ones is -1, 0 or 1."""
    w, sign = [], 1
    for _ in range(k - 1):
        if rng.random() < zeros:
            w.append(0)
        else:
            w.append(sign)
            sign = -sign
    w.append(sign)
    return w


def dense_division(rng, m, k, variant):
    """Dividend and divisor: b[i] = (-1)^i c with c = 2^31 - 1 and quotient terms
    q[t] = (-1)^t w[t] (alternating_terms). Every step reaching position j moves
    it by -(-1)^j w[t] c, so its values are a[j] and a[j] + e, e = +-c fixed by
    the highest nonzero w reaching it. Below X^m, a[j] is put within 4 of a
    limit on the side e leaves open; above, the remainder is 0.
    The variant uneven takes c = 2^31 - 2^29 less u[i % 16], u in 0..2^18, and
    puts each a[j] 2^29 from a limit: the values drift by alternating sums of
    u, some 2^26 at K = 5·10^5, which no bound sees (the steps are made)."""
    uneven = variant == "uneven"
    c = LIMIT - 2**29 if uneven else LIMIT - 1
    period = 16
    u = [rng.randint(0, 2**18) if uneven else 0 for _ in range(period)]
    b = [(c - u[i % period]) * (1 if i % 2 == 0 else -1) for i in range(m + 1)]
    w = alternating_terms(rng, k)
    highest, top = [], None  # the highest nonzero w at or below t
    for t, x in enumerate(w):
        top = t if x != 0 else top
        highest.append(top)

    def step_move(j):  # the sign of e, or 0 when no step reaches j
        t = highest[min(j, k - 1)]
        return 0 if t is None else -(1 if j % 2 == 0 else -1) * w[t]

    slack = 2**29 if uneven else 3
    a = []
    for j in range(m):
        a.append(rng.choice((-LIMIT + slack, -slack)) if step_move(j) > 0 else rng.choice((LIMIT - 1 - slack, slack - 1)))
    # Above X^m, (q·b)[j] = (-1)^j sum of w[t] (c - u[(j - t) % 16]) over the
    # window t in [j - m, min(j, k - 1)], from its sums by residue of t.
    sums = [0] * period
    for t in range(0, min(m, k - 1) + 1):
        sums[t % period] += w[t]
    for j in range(m, m + k):
        if j > m:
            sums[(j - m - 1) % period] -= w[j - m - 1]
            if j < k:
                sums[j % period] += w[j]
        total = sum((c - u[(j - r) % period]) * sums[r] for r in range(period))
        a.append(total if j % 2 == 0 else -total)
    if variant == "overflow":
        j = next(j for j in range(5, m) if step_move(j) != 0)
        a[j] = LIMIT - c if step_move(j) > 0 else c - LIMIT - 1  # one beyond after the step
    elif variant.startswith("stop"):
        a[m + int(variant[4:])] -= 1  # not a multiple of c; moves no value past a limit
    return a, b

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
        b = alternating_terms(rng, d + 1, zeros=0.5)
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
    elif kind == "divplain":
        (k,) = more
        write(f"{out}/divplain_{d}_{k}", [poly(rng, k - 1, 100), poly(rng, d, 100, lead=1), poly(rng, d - 1, 100)])
    elif kind in ("divsparse", "divdense"):
        k, variant = more
        a, b = sparse_division(d, k, variant) if kind == "divsparse" else dense_division(rng, d, k, variant)
        write(f"{out}/{kind}_{d}_{k}_{variant}", [a, b])
    elif kind == "gcd9":
        u, v = more
        write(f"{out}/gcd9_{d}_{u}_{v}", [poly(rng, d, 9), poly(rng, u, 9), poly(rng, v, 9)])
    elif kind == "gcdscaled":
        u, shift = more
        g, a, b = poly(rng, d, 9), poly(rng, u, 9), poly(rng, u, 9)
        for cofactor in (a, b):
            product = [0] * (d + u + 1)
            for i, x in enumerate(cofactor):
                for j, y in enumerate(g):
                    product[i + j] += x * y
            assert max(map(abs, product)) << shift < 2**31, "g·u·2^S leaves 32 bits"
        write(f"{out}/gcdscaled_{d}_{u}_{shift}", [g, [x << shift for x in a], [x << shift for x in b]])
    elif kind == "contents":
        (variant,) = more
        p = [rng.choice((-1, 1)) for _ in range(d + 1)]
        blocks = (d + 1 + 255) // 256
        drop = max(1, blocks // 29)
        shifts = [1 if variant == "plain" else max(1, 30 - (i // 256) // drop) for i in range(d + 1)]
        write(f"{out}/contents_{d}_{variant}", [[x << s for x, s in zip(p, shifts)]])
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
    elif kind == "negate":
        write(f"{out}/negate_{d}", [poly(rng, d, 2**31 - 1), [-1]])
    elif kind == "ones1mx":
        write(f"{out}/ones1mx_{d}", [[2**31 - 1] * (d + 1), [1, -1]])
    elif kind == "alt1px":
        write(f"{out}/alt1px_{d}", [[(2**31 - 1) * (1 - 2 * (i % 2)) for i in range(d + 1)], [1, 1]])
    elif kind == "sums1mx":
        c = [2**31 - 1 if i % 2 == 0 else -(2**31) for i in range(d + 2)]
        name = f"sums1mx_{d}"
        if more:
            (at,) = more
            c[at] = -(2**31) - 1
            name += f"_{at}"
        a, total = [], 0
        for value in c[:-1]:
            total += value
            a.append(total)
        write(f"{out}/{name}", [a, [1, -1]])
    elif kind == "sparse":
        (top,) = more
        def terms():
            powers = sorted(set([0, top] + rng.sample(range(1, top), d - 2)))
            values = [0] * (top + 1)
            for e in powers:
                values[e] = rng.choice((-1, 1)) * rng.randint(1, 100)
            return values
        write(f"{out}/sparse_{d}_{top}", [terms(), terms()])
    elif kind == "ladder":
        pairs, length = [], 1 << 11
        while length // 2 <= 2 * d:
            e = 3 * length // 8
            pairs += [poly(rng, e, 100), poly(rng, e, 100)]
            length *= 2
        write(f"{out}/ladder_{d}", pairs)
    elif kind == "tinymul":
        write(f"{out}/tinymul_{d}", [poly(rng, d, 100) for _ in range(2000)])
    elif kind == "tinygcd":
        g = max(1, d // 2)
        write(f"{out}/tinygcd_{d}", [poly(rng, e, 9) for _ in range(1000) for e in (g, d - g, d - g)])
    elif kind == "tinycoprime":
        write(f"{out}/tinycoprime_{d}", [poly(rng, d, 9) for _ in range(2000)])
    elif kind == "tinyunlucky":
        pairs = [[[-2, 0, 1], [-1, 1 << 30] if d == 1 else [-rng.randrange(1, 1 << 30), rng.randrange(1, 1 << 30)]]
                 for _ in range(1000)]
        write(f"{out}/tinyunlucky_{d}", [q for pair in pairs for q in pair])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), *(int(x) if x.isdigit() else x for x in sys.argv[4:]))
