#!/usr/bin/env python3
"""Times two shell commands side by side: A B A B ..., each run after its own prepare command, and prints
the medians of wall time and CPU time (user + system of the command and its children) and the ratio A/B.

    bench/alternate.py --runs 7 --prepare-a 'rm -rf out && mkdir out' --prepare-b '...' \
        --name-a ours --name-b peer -- 'command A' 'command B'

Each pair is run twice per round in both orders (A B, then B A), so a machine that slows down or speeds up
during the series weighs on both sides alike. The commands run through bash in the current directory;
their output is discarded. A command that fails stops the series.
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import time


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(["bash", "-c", command], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit("command failed (%d): %s\n%s" % (done.returncode, command, done.stderr.decode(errors="replace")))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def prepare(command):
    if command:
        subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.DEVNULL)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--runs", type=int, default=7, help="rounds; each round runs A B and B A")
    p.add_argument("--prepare-a", default="")
    p.add_argument("--prepare-b", default="")
    p.add_argument("--name-a", default="A")
    p.add_argument("--name-b", default="B")
    p.add_argument("a")
    p.add_argument("b")
    o = p.parse_args()
    times = {"a": [], "b": []}
    for round_ in range(o.runs):
        order = ("a", "b") if round_ % 2 == 0 else ("b", "a")
        for side in order + order[::-1]:
            prepare(o.prepare_a if side == "a" else o.prepare_b)
            times[side].append(timed(o.a if side == "a" else o.b))
    wall = {s: statistics.median(t[0] for t in times[s]) for s in times}
    cpu = {s: statistics.median(t[1] for t in times[s]) for s in times}
    n = len(times["a"])
    print("%-28s wall %8.3f s  cpu %8.3f s   (median of %d)" % (o.name_a, wall["a"], cpu["a"], n))
    print("%-28s wall %8.3f s  cpu %8.3f s   (median of %d)" % (o.name_b, wall["b"], cpu["b"], n))
    print("%-28s wall %8.2fx    cpu %8.2fx" % ("ratio %s/%s" % (o.name_a, o.name_b),
                                               wall["a"] / wall["b"] if wall["b"] else 0,
                                               cpu["a"] / cpu["b"] if cpu["b"] else 0))


if __name__ == "__main__":
    main()
