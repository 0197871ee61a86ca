#!/usr/bin/env python3
"""Times the crafted division families of make_inputs.py (divsparse, divdense;
each ending in range, stopped at the last or second-to-last step, or
overflowing at a remainder position far down; divdense uneven; divsparse
overflowing at the last quotient term) beside an ordinary division of the
same sizes (divplain),
with kernel_timer: processor time per call, medians of alternating rounds.
An older build's kernel_timer, when given, is timed once per input (one
warming call and one timed call: the old check was quadratic there), and
not at the largest size, where that takes minutes a call.

  division_families.py NEW_TIMER [OLD_TIMER]     (ROUNDS=3 by default)

Prints a Markdown table, ms.
"""
import os
import statistics
import subprocess
import sys
import tempfile

SIZES = [(10000, 990001), (100000, 100000), (500000, 500000)]
ENDINGS = ["tight", "stop0", "stop1", "overflow"]
HERE = os.path.dirname(os.path.abspath(__file__))
# The old build made the steps on most families: timed where they take seconds.
OLD_STEPS = 10**10


def timed(timer, op, path, seconds=None):
    command = ["nice", timer, op, path] + ([seconds] if seconds else [])
    return float(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def make(directory, *args):
    subprocess.run([sys.executable, os.path.join(HERE, "make_inputs.py"), directory, *map(str, args)], check=True)


def main(new, old=None):
    rounds = int(os.environ.get("ROUNDS", "3"))
    print("| M | K | family | ending | ordinary | new | new/ordinary | old | old/ordinary |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    with tempfile.TemporaryDirectory() as directory:
        for m, k in SIZES:
            make(directory, "divplain", m, k)
            plain = os.path.join(directory, f"divplain_{m}_{k}")
            for family in ("divsparse", "divdense"):
                extra = ["uneven"] if family == "divdense" else ["lastterm"]
                for ending in ENDINGS + extra:
                    make(directory, family, m, k, ending)
                    path = os.path.join(directory, f"{family}_{m}_{k}_{ending}")
                    plains, news = [], []
                    for _ in range(rounds):
                        plains.append(timed(new, "div", plain))
                        news.append(timed(new, "divide", path))
                    p, n = statistics.median(plains), statistics.median(news)
                    o = timed(old, "divide", path, "0") if old and m * k <= OLD_STEPS else None
                    olds = f"{o:.0f} | {o / p:.0f}x" if o else "- | -"
                    print(f"| {m} | {k} | {family[3:]} | {ending} | {p:.1f} | {n:.1f} | {n / p:.2f} | {olds} |", flush=True)
                    os.remove(path)


if __name__ == "__main__":
    main(*sys.argv[1:])
