#!/usr/bin/env python3
"""How soon Ctrl-C stops each long computation, through the real program.

Usage: interrupt_latency.py PROGRAM CASE [--limit MILLISECONDS] [--tries N]
       interrupt_latency.py --list

Each case stores polynomials at the largest sizes its computation takes,
then starts that computation again and again and presses Ctrl-C at a random
moment of it: the time from the key to "Interrupted" and the prompt is the
delay. Standard input is a pseudo-terminal and standard output a pipe (no
line editor, no progress line), so the delay is the computation's own. Prints
the largest and the median delay; fails when the largest exceeds the limit.
"""

import os
import random
import select
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_test import CTRL_C, SKIPPED, Failure, Session, no_pseudo_terminal, run_and_close  # noqa: E402

# Dense polynomials from sparse ones, as a person could make them:
# 21 = (X + 1)(X^2 + 1)...(X^(2^18) + 1)(X - 64), of degree 2^19, and
# 41 = (X + 1)...(X^(2^17) + 1)(X - 2), of degree 2^18.
BINOMIALS = lambda count: ["add %d %d 1 0 1 =" % (2 ** i, 2 ** i) for i in range(count)]
DENSE = (BINOMIALS(19) + ["add 1 1 1 0 -64 =", "op " + "*".join(map(str, range(1, 21))) + " y"] +
         BINOMIALS(18) + ["add 1 1 1 0 -2 =", "op " + "*".join(map(str, range(22, 41))) + " y"])
DENSE_ENDS = (["Degree X: >"] * 20 + ["polynomial 21\n>"] +
              ["Degree X: >"] * 19 + ["polynomial 41\n>"])
# 42 = 21·41 and 43 = 41·(X + 1)...(X^(2^18) + 1), of degrees 786432 and
# 786431: their gcd (43) is too long for the values at a power of two and
# goes the modular way.
DENSE_PRODUCTS = ["op 21*41 y", "op 41*" + "*".join(map(str, range(1, 20))) + " y"]
DENSE_PRODUCTS_ENDS = ["polynomial 42\n>", "polynomial 43\n>"]
# 42 here: 60 terms spread over degree 200000, for the schoolbook product.
SPARSE = ["add 200000 " + " ".join("%d %d" % (200000 * k // 59, 1 + k % 7) for k in range(60)) + " ="]
SPARSE_ENDS = ["Degree X: >"]
# 22 = (1 + X^(2^18))·(X + 1)...(X^(2^18) + 1) and 23 the same with
# 1 - X^(2^18): of degree 786431 and heights 2 and 1, as long as the values
# at a power of two take (their gcd is the product of the binomials).
HEURISTIC = (BINOMIALS(19) + ["add 262144 262144 1 0 1 =", "add 262144 262144 -1 0 1 =",
                              "op " + "*".join(map(str, range(1, 21))) + " y",
                              "op " + "*".join(map(str, range(1, 20))) + "*21 y"])
HEURISTIC_ENDS = ["Degree X: >"] * 21 + ["polynomial 22\n>", "polynomial 23\n>"]
FORMULA_LIMIT = 999


def repeated(term):
    """A formula of as many copies of term as the formula's length allows."""
    return "op " + "+".join([term] * ((FORMULA_LIMIT + 1) // (len(term) + 1)))


# name: (setup commands and what ends each, the computation started, what
# shows it has begun, what ends it when it is not interrupted, the answer
# typed then if any).
CASES = {
    "product_by_transforms": (DENSE, DENSE_ENDS, repeated("21*41-21*41"), "Formula : ",
                              "Result: >", None),
    "product_schoolbook": (DENSE + SPARSE, DENSE_ENDS + SPARSE_ENDS, repeated("42*21-42*21"),
                           "Formula : ", "Result: >", None),
    "division_by_transforms": (DENSE + DENSE_PRODUCTS, DENSE_ENDS + DENSE_PRODUCTS_ENDS,
                               "div 42 41", "With polynomial number: ", "(y)es/(n)o: ", "n"),
    "gcd_modular": (DENSE + DENSE_PRODUCTS, DENSE_ENDS + DENSE_PRODUCTS_ENDS, "gcd 42 43 =",
                    "Polynomial number: Polynomial number: ", "(y)es/(n)o: ", "n"),
    "gcd_heuristic": (HEURISTIC, HEURISTIC_ENDS, "gcd 22 23 =",
                      "Polynomial number: Polynomial number: ", "(y)es/(n)o: ", "n"),
    "printing": (DENSE + DENSE_PRODUCTS, DENSE_ENDS + DENSE_PRODUCTS_ENDS, "list",
                 "There are 43 polynomials", "\n>", None),
}


class Output:
    """The program's standard output, read as it comes; only a tail is kept,
    so that megabytes of listings cost nothing to look through."""

    def __init__(self, session):
        self.s = session
        self.pending = b""

    def wait(self, texts, timeout):
        """Waits for the first of texts; forgets the output up to its end and returns it."""
        deadline = time.monotonic() + timeout
        while True:
            found = [(self.pending.find(t.encode()), t) for t in texts]
            found = [(at, t) for at, t in found if at >= 0]
            if found:
                at, text = min(found)
                self.pending = self.pending[at + len(text):]
                return text
            self.pending = self.pending[-4096:]
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("did not see %r within %.0f s; the last output:\n%r"
                              % (texts, timeout, self.pending[-800:]))
            fds = [self.s.screen_fd, self.s.master]
            ready, _, _ = select.select(fds, [], [], min(left, 0.1))
            for fd in ready:
                try:
                    chunk = os.read(fd, 1 << 16)
                except OSError:
                    chunk = b""
                if fd == self.s.screen_fd:
                    if not chunk:
                        raise Failure("the program's output ended")
                    self.pending += chunk


def run_once(s, out, command, begun, ended, answer):
    """Runs the computation to its end; returns how long it took."""
    s.type(command + "\r")
    out.wait([begun], 30)
    started = time.monotonic()
    out.wait([ended], 120)
    took = time.monotonic() - started
    if answer is not None:
        s.type(answer + "\r")
        out.wait([">"], 120)
    return took


def interrupt_once(s, out, command, begun, ended, delay):
    """Starts the computation and presses Ctrl-C after delay; returns how
    long "Interrupted" took to come."""
    s.type(command + "\r")
    out.wait([begun], 30)
    time.sleep(delay)
    pressed = time.monotonic()
    s.type(CTRL_C)
    if out.wait(["Interrupted\n>", ended], 30) == ended:
        raise Failure("the computation ended before Ctrl-C: make it longer")
    return time.monotonic() - pressed


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    program, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    options = dict(zip(sys.argv[3::2], sys.argv[4::2]))
    limit = float(options.get("--limit", "250")) / 1000
    tries = int(options.get("--tries", "20"))
    setup, setup_ends, command, begun, ended, answer = CASES[name]
    reason = no_pseudo_terminal()
    if reason:
        print(reason)
        return SKIPPED
    s = Session(program, stdout_pipe=True)
    out = Output(s)

    def measure(s):
        out.wait([" exit     exit\n>"], 10)
        for line, end in zip(setup, setup_ends):
            s.type(line + "\r")
            out.wait([end], 120)
        took = run_once(s, out, command, begun, ended, answer)
        random.seed(name)
        delays = []
        for _ in range(tries):
            # Somewhere in the first two thirds of the computation.
            wait = random.uniform(0.05, 0.67) * min(took, 1.5)
            delays.append(interrupt_once(s, out, command, begun, ended, wait))
        delays.sort()
        print("%s: largest %.1f ms, median %.1f ms over %d tries (whole computation %.2f s)"
              % (name, 1000 * delays[-1], 1000 * delays[len(delays) // 2], tries, took))
        if delays[-1] > limit:
            raise Failure("Ctrl-C took %.1f ms, more than %.0f ms" % (1000 * delays[-1], 1000 * limit))
        s.type("exit\r")
        s.wait_exit(timeout=30)

    return run_and_close(s, measure, lambda: "output at the end:\n%r" % out.pending[-1000:])

if __name__ == "__main__":
    sys.exit(main())
