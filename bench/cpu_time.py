#!/usr/bin/env python3
"""Processor time (user + system) of a command in milliseconds, its standard
input from a file and its output thrown away: the session and start-up rows
of compare.sh, counted as the kernel rows are, so that other work on a
shared machine counts less than in wall time.

  cpu_time.py [--runs N] [--wall] INPUT COMMAND...
      the median of N runs (1 by default); with --wall, the median wall
      time of the same runs after it
"""
import os
import statistics
import subprocess
import sys
import time


def milliseconds(input_path, command):
    """Processor and wall time of one run."""
    with open(input_path, "rb") as stdin:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    return (usage.ru_utime + usage.ru_stime) * 1000, wall * 1000


def main(args):
    runs, wall = 1, False
    while args[0].startswith("--"):
        if args[0] == "--runs":
            runs, args = int(args[1]), args[2:]
        elif args[0] == "--wall":
            wall, args = True, args[1:]
        else:
            sys.exit(f"cpu_time.py: unknown option {args[0]}")
    times = [milliseconds(args[0], args[1:]) for _ in range(runs)]
    line = "%.3f" % statistics.median(cpu for cpu, _ in times)
    if wall:
        line += " %.3f" % statistics.median(w for _, w in times)
    print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
