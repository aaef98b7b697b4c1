#!/usr/bin/env python3
"""The one side-by-side timer of bench/: runs two commands in turn, A, B, A, B, ... (each run after its
own preparation), and gives the medians of wall time, CPU time (user + system of the command and the
processes it waited for) and the largest peak resident memory of each (GNU time's figure, which includes
about 2 MiB of time itself and the shell), with the ratio A / B.

From the shell:

    pairs.py RUNS LABEL -- NAME_A PREPARE_A COMMAND_A -- NAME_B PREPARE_B COMMAND_B

Commands and preparations are shell lines (run by /bin/sh in the current directory); an empty
preparation does nothing. A command that fails stops the measurement. The last line printed is a
Markdown table row: | LABEL | wall A | wall B | ratio | cpu A | cpu B | ratio | peak A | peak B | ratio |.

From Python (a script that puts bench/ on sys.path):

    import pairs
    a, b = pairs.alternate(runs, [Side(command, prepare, cwd, env), Side(...)])   # Summary each
    Side.command is a shell line or an argument list; Side.prepare a shell line, a callable or None.
    Summary has wall, cpu (medians, seconds), peak_kib (largest) and runs (every (wall, cpu, peak_kib)).

Needs GNU time (/usr/bin/time, package time).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

GNU_TIME = "/usr/bin/time"


@dataclass
class Side:
    command: object  # a shell line (str) or an argument list
    prepare: object = None  # a shell line, a callable or None
    cwd: str = None
    env: dict = None
    quiet_errors: bool = False  # send the command's stderr to /dev/null too


@dataclass
class Summary:
    wall: float
    cpu: float
    peak_kib: int
    runs: list = field(default_factory=list)


def require_gnu_time():
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("GNU time is not installed (apt-get install time; scripts/setup.sh installs it)")


def run_once(side, peak_file):
    """One timed run of side's command: (wall s, cpu s, peak KiB). A failing command stops the script."""
    # The peak comes from GNU time, a small program between us and the command: a process forked from
    # this interpreter would count the interpreter's own memory as its peak.
    argv = ["/bin/sh", "-c", side.command] if isinstance(side.command, str) else list(side.command)
    stderr = subprocess.DEVNULL if side.quiet_errors else None
    start = time.perf_counter()
    child = subprocess.Popen([GNU_TIME, "-f", "%M", "-o", peak_file] + argv, cwd=side.cwd, env=side.env,
                             stdout=subprocess.DEVNULL, stderr=stderr)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"failed ({code}): {side.command}")
    with open(peak_file) as f:
        peak_kib = int(f.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, peak_kib


def prepare(side):
    if callable(side.prepare):
        side.prepare()
    elif side.prepare:
        subprocess.run(["/bin/sh", "-c", side.prepare], check=True, cwd=side.cwd, env=side.env,
                       stdout=subprocess.DEVNULL)


def alternate(runs, sides):
    """Runs the sides in turn, runs rounds; one Summary per side."""
    require_gnu_time()
    fd, peak_file = tempfile.mkstemp(prefix="pairs-peak-")
    os.close(fd)
    results = [[] for _ in sides]
    try:
        for _ in range(runs):
            for i, side in enumerate(sides):
                prepare(side)
                results[i].append(run_once(side, peak_file))
    finally:
        os.unlink(peak_file)
    return [Summary(statistics.median(r[0] for r in res), statistics.median(r[1] for r in res),
                    max(r[2] for r in res), res) for res in results]


def ratio(a, b):
    return a / b if b else float("inf")


def main():
    args = sys.argv[1:]
    if len(args) != 10 or args[2] != "--" or args[6] != "--":
        sys.exit(__doc__)
    runs, label = int(args[0]), args[1]
    names = [args[3], args[7]]
    a, b = alternate(runs, [Side(args[5], args[4]), Side(args[9], args[8])])
    print(f"{label}: {names[0]} wall {a.wall:.3f} s cpu {a.cpu:.3f} s peak {a.peak_kib // 1024} MiB; "
          f"{names[1]} wall {b.wall:.3f} s cpu {b.cpu:.3f} s peak {b.peak_kib // 1024} MiB "
          f"(medians of {runs}, in turn)", file=sys.stderr)
    print(f"| {label} | {a.wall:.3f} | {b.wall:.3f} | {ratio(a.wall, b.wall):.2f} | {a.cpu:.3f} | {b.cpu:.3f} | "
          f"{ratio(a.cpu, b.cpu):.2f} | {a.peak_kib // 1024} | {b.peak_kib // 1024} | "
          f"{ratio(a.peak_kib, b.peak_kib):.2f} |")


if __name__ == "__main__":
    main()
