#!/usr/bin/env python3
"""Writes a long polycalc session to standard output: adds, deletions, edits,
formulas, divisions, gcds and listings, mixed at random from a fixed seed, then
a final "list" and "exit".

It keeps its own exact model of the store (Python integers, the same rules as
polycalc: every value formed on the way must fit 32 bits), so it answers every
question that polycalc will ask and no other, and it writes to --expect the
lines that the final listing must show.

  generate_session.py --commands 1000000 --store 2000 --expect final.txt > session.in
  generate_session.py --fill 100000 --commands 1000 --expect final.txt > session.in

--store is the size around which the store hovers; --fill first adds that many
polynomials, and the mixed commands then work on the full store.
"""

import argparse
import math
import random
import sys

INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1


class Overflow(Exception):
    pass


def trim(p):
    p = list(p)
    while p and p[-1] == 0:
        p.pop()
    return p


def checked(p):
    for c in p:
        if c < INT32_MIN or c > INT32_MAX:
            raise Overflow()
    return trim(p)


def combine(a, b, fa, fb, op):
    """polycalc's combinePolynomials: fa*A + fb*B, fa*A - fb*B or (fa*A)*(fb*B)."""
    if op in "+-":
        size = max(len(a), len(b))
        sign = 1 if op == "+" else -1
        return checked([fa * (a[i] if i < len(a) else 0) + sign * fb * (b[i] if i < len(b) else 0)
                        for i in range(size)])
    if not a or not b:
        return []
    product = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        if x:
            for j, y in enumerate(b):
                product[i + j] += x * y
    return checked([c * fa * fb for c in product])


def evaluate(numbers, operators, store):
    """The formula's value: products first, then sums and differences from the left."""
    def term(first):
        single = store[abs(numbers[first]) - 1]
        pending = -1 if numbers[first] < 0 else 1
        value = single
        k = first + 1
        while k < len(numbers) and operators[k - 1] == "*":
            sign = -1 if numbers[k] < 0 else 1
            value = combine(value, store[abs(numbers[k]) - 1], pending, sign, "*")
            pending = 1
            k += 1
        return value, pending, k

    value, pending, k = term(0)
    result = combine(value, [], pending, 1, "+")
    while k < len(numbers):
        joiner = operators[k - 1]
        value, pending, nxt = term(k)
        result = combine(result, value, 1, pending, joiner)
        k = nxt
    return result


def divide(dividend, divisor):
    """polycalc's integerDivide: stops at the first leading term that does not divide;
    Overflow when a leading term, a quotient term or the remainder leaves 32 bits."""
    r = trim(dividend)
    q = [0] * max(len(r) - len(divisor) + 1, 0)
    m = len(divisor) - 1
    lead = divisor[-1]
    while len(r) - 1 >= m:
        n = len(r) - 1
        if r[n] < INT32_MIN or r[n] > INT32_MAX:
            raise Overflow()
        if r[n] % lead != 0:
            break
        t = r[n] // lead  # exact
        if t < INT32_MIN or t > INT32_MAX:
            raise Overflow()
        for i in range(m + 1):
            r[n - m + i] -= t * divisor[i]
        q[n - m] = t
        r = trim(r)
    if any(x < INT32_MIN or x > INT32_MAX for x in r):
        raise Overflow()
    return trim(q), r


def primitive(p):
    c = 0
    for x in p:
        c = math.gcd(c, x)
    p = [x // c for x in p]
    return [-x for x in p] if p[-1] < 0 else p


def pseudo_remainder(a, b):
    a = list(a)
    while len(a) >= len(b):
        lead, shift = a[-1], len(a) - len(b)
        a = [x * b[-1] for x in a]
        for i, y in enumerate(b):
            a[shift + i] -= lead * y
        a = trim(a)
    return a


def gcd(a, b):
    """polycalc's polynomialGcd for nonzero a and b."""
    if len(a) == 1 or len(b) == 1:
        return [1]
    a, b = primitive(a), primitive(b)
    while b:
        r = pseudo_remainder(a, b)
        a, b = b, (primitive(r) if r else [])
    return checked(primitive(a))


def text(p):
    """The printed form, as in +3X^2-X+1."""
    out = []
    for power in range(len(p) - 1, -1, -1):
        c = p[power]
        if c == 0:
            continue
        out.append("+" if c > 0 else "-")
        if abs(c) != 1 or power == 0:
            out.append(str(abs(c)))
        if power >= 1:
            out.append("X")
        if power >= 2:
            out.append("^" + str(power))
    return "".join(out)


class Session:
    def __init__(self, rng, target, out):
        self.rng = rng
        self.target = target
        self.store = []
        self.out = out

    def say(self, line):
        self.out.append(line)

    def random_polynomial(self):
        rng = self.rng
        degree = rng.randint(0, 8)
        p = [rng.choice((0, rng.randint(-50, 50))) for _ in range(degree + 1)]
        while p[-1] == 0:
            p[-1] = rng.randint(-50, 50)
        return p

    def number(self):
        return self.rng.randint(1, len(self.store))

    def offer(self, words, result, keep):
        """Answers a store question; keep says whether to store."""
        words.append("y" if keep else "n")
        if keep:
            self.store.append(result)

    def room(self):
        return len(self.store) < self.target

    def add(self):
        p = self.random_polynomial()
        terms = " ".join(f"{i} {c}" for i, c in enumerate(p) if c != 0)
        self.say(f"add {len(p) - 1} {terms} =")
        self.store.append(p)

    def delete(self):
        if not self.store:
            self.say("del 1")
            return
        n = self.number()
        if self.rng.random() < 0.9:
            self.say(f"del {n} y")
            del self.store[n - 1]
        else:
            self.say(f"del {n} n")

    def edit(self):
        if not self.store:
            self.say("edit 1")
            return
        n = self.number()
        p = list(self.store[n - 1])
        power = self.rng.randint(0, len(p) - 1)
        p[power] = self.rng.randint(-50, 50) or 1
        self.say(f"edit {n} {power} {p[power]} = y")
        self.store[n - 1] = trim(p)

    def formula(self):
        if not self.store:
            self.say("op 1")
            return
        rng = self.rng
        count = rng.randint(1, 3)
        numbers = [self.number() * rng.choice((1, 1, -1)) for _ in range(count)]
        operators = [rng.choice("+-*") for _ in range(count - 1)]
        formula = str(numbers[0]) + "".join(o + str(n) for o, n in zip(operators, numbers[1:]))
        words = [f"op {formula}"]
        try:
            result = evaluate(numbers, operators, self.store)
        except Overflow:
            result = None
        if result:
            self.offer(words, result, self.room() and len(result) <= 17 and rng.random() < 0.5)
        self.say(" ".join(words))

    def division(self):
        if not self.store:
            self.say("div 1")
            return
        a, b = self.number(), self.number()
        words = [f"div {a} {b}"]
        try:
            quotient, remainder = divide(self.store[a - 1], self.store[b - 1])
        except Overflow:
            quotient = remainder = None
        for part in (quotient, remainder):
            if part:
                self.offer(words, part, self.room() and self.rng.random() < 0.3)
        self.say(" ".join(words))

    def gcd(self):
        if not self.store:
            self.say("gcd =")
            return
        numbers = [self.number() for _ in range(self.rng.randint(1, 4))]
        words = ["gcd " + " ".join(map(str, numbers)) + " ="]
        try:
            result = self.store[numbers[0] - 1]
            for n in numbers[1:]:
                result = gcd(result, self.store[n - 1])
        except Overflow:
            result = None
        if result:
            self.offer(words, list(result), self.room() and self.rng.random() < 0.3)
        self.say(" ".join(words))

    def listing(self):
        self.say("list")

    def other(self):
        self.say(self.rng.choice(("help", "lsit", "1")))

    def step(self):
        full = len(self.store) >= self.target
        actions = (self.add, self.delete, self.edit, self.formula, self.division, self.gcd,
                   self.listing, self.other)
        weights = (20 if full else 32, 30 if full else 12, 8, 20, 14, 12, 0.05, 1)
        self.rng.choices(actions, weights)[0]()


def final_listing(store):
    if not store:
        return ["There is no polynomial."]
    head = "There is 1 polynomial: " if len(store) == 1 else f"There are {len(store)} polynomials: "
    return [head] + [f"Polinom {i + 1}: {text(p)}" for i, p in enumerate(store)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--commands", type=int, default=1000000)
    parser.add_argument("--store", type=int, default=2000, help="the store size to hover around")
    parser.add_argument("--fill", type=int, default=0, help="add this many polynomials first")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--expect", required=True, help="file for the final listing's lines")
    args = parser.parse_args()

    lines = []
    session = Session(random.Random(args.seed), max(args.store, args.fill), lines)
    for _ in range(args.fill):
        session.add()
    for _ in range(args.commands):
        session.step()
        if len(lines) >= 10000:
            sys.stdout.write("\n".join(lines) + "\n")
            lines.clear()
    lines += ["list", "exit"]
    sys.stdout.write("\n".join(lines) + "\n")
    with open(args.expect, "w") as expect:
        expect.write("\n".join(final_listing(session.store)) + "\n")


if __name__ == "__main__":
    main()
