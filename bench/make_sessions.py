#!/usr/bin/env python3
"""Writes the piped sessions of compare.sh, each a file of commands as a
person would type them:

  session_mul          two polynomials of mul_100000 entered with add,
                       multiplied with op (not stored); session_mul.gp, gp
                       reading the same numbers, multiplying and printing
  session_million      10^6 small commands: add, op, div, gcd, del
  session_mixed        10^6 commands in which every command appears (add,
                       op, div, gcd, edit, list, del, and words that are no
                       command), with numbers that are wrong (no such
                       polynomial, a degree out of range, a letter for a
                       number) and answers that are not y or n; the store
                       is empty again after each round of 23
  session_big          two polynomials of mul_500000 entered with add,
                       multiplied with op and stored, then listed: the
                       reading and printing of a million terms each way
  session_many_read    the 1000 products g·ai of many_1000_1000_2000
                       entered with add
  session_many         the same, then the gcd of all 1000

  make_sessions.py DIR   (DIR holds mul_100000, mul_500000 and
                          many_1000_1000_2000 from make_inputs.py)
"""
import sys

SMALL = ("add 2 2 3 1 -1 0 5 =\nadd 1 1 2 0 -1 =\nop 1*2 n\ndiv 1 2 y n\n"
         "gcd 1 2 = n\ndel 2 y\ndel 1 y\n")

MIXED = """add 2 2 3 1 -1 0 5 =
add 1 1 1 0 -1 =
add 2 x 2 1 0 -1 =
op 1*2 n
op 1+7
op -1*2+3 y
div 3 2 y n
div 1 9
gcd 3 2 = n
gcd 1 3 4 = y
edit 2 0 7 = y
edit 3 q 1 1 = n
list
del 5 y
del 4 maybe
del 3 y
del 2 y
del 1 x y
hlp
del 1 y
list
"""
MIXED_COMMANDS = 23  # counting the words read as commands: the n, "be" and hlp


def read(path):
    return [list(map(int, line.strip()[1:-1].split(","))) for line in open(path)]


def add(p, sparse=False):
    terms = " ".join(f"{k} {c}" for k, c in enumerate(p) if c or not sparse)
    return f"add {len(p) - 1} {terms} =\n"


def times(a, b):
    """a·b exactly, by Kronecker substitution on the nonnegative parts
    (Python's big integers make it fast; each coefficient is below 2^20)."""
    k = 24
    pack = lambda p: sum(c << (k * i) for i, c in enumerate(p))
    part = lambda p, sign: [max(sign * c, 0) for c in p]
    value = (pack(part(a, 1)) * pack(part(b, 1)) + pack(part(a, -1)) * pack(part(b, -1))
             - pack(part(a, 1)) * pack(part(b, -1)) - pack(part(a, -1)) * pack(part(b, 1)))
    out, mask = [], (1 << k) - 1
    for _ in range(len(a) + len(b) - 1):
        digit = value & mask
        if digit >= 1 << (k - 1):
            digit -= 1 << k
        out.append(digit)
        value = (value - digit) >> k
    return out


def main(work):
    a, b = read(f"{work}/mul_100000")
    open(f"{work}/session_mul", "w").write(add(a) + add(b) + "op 1*2 n\nexit\n")
    open(f"{work}/session_mul.gp", "w").write(
        f'v = readvec("{work}/mul_100000"); print(Polrev(v[1], \'x) * Polrev(v[2], \'x)); quit;\n')
    a, b = read(f"{work}/mul_500000")
    open(f"{work}/session_big", "w").write(add(a) + add(b) + "op 1*2 y\nlist\nexit\n")
    open(f"{work}/session_million", "w").write(SMALL * 142858 + "exit\n")
    open(f"{work}/session_mixed", "w").write(MIXED * (10**6 // MIXED_COMMANDS) + "exit\n")
    polys = read(f"{work}/many_1000_1000_2000")
    adds = "".join(add(times(polys[0], p), sparse=True) for p in polys[1:])
    open(f"{work}/session_many_read", "w").write(adds + "exit\n")
    open(f"{work}/session_many", "w").write(
        adds + "gcd " + " ".join(map(str, range(1, 1001))) + " = n\nexit\n")


if __name__ == "__main__":
    main(sys.argv[1])
