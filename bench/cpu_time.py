#!/usr/bin/env python3
"""Processor time (user + system) of a command in milliseconds, its standard
input from a file and its output thrown away: the session and start-up rows
of compare.sh, counted as the kernel rows are, so that other work on a
shared machine counts less than in wall time.

  cpu_time.py [--runs N] INPUT COMMAND...   (the median of N runs, 1 by default)
"""
import os
import statistics
import subprocess
import sys


def cpu_milliseconds(input_path, command):
    with open(input_path, "rb") as stdin:
        child = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(child.pid, 0)
    return (usage.ru_utime + usage.ru_stime) * 1000


def main(args):
    runs = 1
    if args[0] == "--runs":
        runs, args = int(args[1]), args[2:]
    print("%.3f" % statistics.median(cpu_milliseconds(args[0], args[1:]) for _ in range(runs)))


if __name__ == "__main__":
    main(sys.argv[1:])
