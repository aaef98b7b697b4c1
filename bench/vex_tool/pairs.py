#!/usr/bin/env python3
"""Times two commands side by side: A, B, A, B, ... (each run after its own preparation), and prints the
medians of wall time, CPU time (user + system of the command and the processes it waited for) and the
largest peak resident memory of each (GNU time's figure, which includes about 2 MiB of time itself and
the shell), with the ratio A / B.

    pairs.py RUNS LABEL -- NAME_A PREPARE_A COMMAND_A -- NAME_B PREPARE_B COMMAND_B

Commands and preparations are shell lines (run by /bin/sh in the current directory); an empty
preparation does nothing. A command that fails stops the measurement. The last line printed is a
Markdown table row: | LABEL | wall A | wall B | ratio | cpu A | cpu B | ratio | peak A | peak B | ratio |.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(line, peak_file):
    # The peak comes from GNU time, a small program between us and the command: a process forked from
    # this interpreter would count the interpreter's own memory as its peak.
    start = time.perf_counter()
    child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file, "/bin/sh", "-c", line],
                             stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"failed ({code}): {line}")
    with open(peak_file) as f:
        peak_kib = int(f.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, peak_kib


def main():
    args = sys.argv[1:]
    runs, label = int(args[0]), args[1]
    rest = args[2:]
    if len(rest) != 8 or rest[0] != "--" or rest[4] != "--":
        sys.exit(__doc__)
    sides = [rest[1:4], rest[5:8]]
    results = [[], []]
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("GNU time is not installed (apt-get install time)")
    peak_file = tempfile.mktemp(prefix="pairs-peak-")
    for _ in range(runs):
        for i, (_, prepare, command) in enumerate(sides):
            if prepare:
                subprocess.run(["/bin/sh", "-c", prepare], check=True, stdout=subprocess.DEVNULL)
            results[i].append(run(command, peak_file))
    os.unlink(peak_file)
    med = [[statistics.median(r[k] for r in res) for k in (0, 1)] + [max(r[2] for r in res)] for res in results]
    (wa, ca, pa), (wb, cb, pb) = med
    names = [s[0] for s in sides]
    print(f"{label}: {names[0]} wall {wa:.3f} s cpu {ca:.3f} s peak {pa // 1024} MiB; "
          f"{names[1]} wall {wb:.3f} s cpu {cb:.3f} s peak {pb // 1024} MiB (medians of {runs}, in turn)",
          file=sys.stderr)
    print(f"| {label} | {wa:.3f} | {wb:.3f} | {wa / wb:.2f} | {ca:.3f} | {cb:.3f} | {ca / cb:.2f} | "
          f"{pa // 1024} | {pb // 1024} | {pa / pb:.2f} |")


if __name__ == "__main__":
    main()
