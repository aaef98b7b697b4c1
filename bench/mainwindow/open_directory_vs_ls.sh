#!/usr/bin/env bash
# Opening a directory of 100,000 files in the main window (the directory tree and the file list, as a
# user opens it) against `ls -f` reading the same directory: the two in turn, medians of several
# rounds, wall clock and processor time, and the ratio ours / ls.
# Usage: bench/mainwindow/open_directory_vs_ls.sh [bench build dir] [runs] [files]
#
# Needs the benchmark program mainwindow_bench, built with the benchmarks on:
#   cmake -S . -B build-bench -G Ninja -DQB_BUILD_BENCH=ON && ninja -C build-bench mainwindow_bench
# (Google Benchmark: Debian's libbenchmark-dev). Our figure is BM_OpenDirectory's time per opening (the
# window is already up, as for a user); ls -f is started as a program each round and timed by wait4.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build-bench}" && pwd)
runs=${2:-7}
files=${3:-100000}
bench=$build/bin/mainwindow_bench
[ -x "$bench" ] || { echo "no $bench: build mainwindow_bench with -DQB_BUILD_BENCH=ON" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
export QB_BENCH_PREFIX=$prefix QT_QPA_PLATFORM=offscreen

python3 - "$bench" "$runs" "$files" "$prefix" <<'PY'
import json, os, statistics, subprocess, sys, time
bench, runs, files, prefix = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
directory = os.path.join(prefix, "drive_c", f"F{files}")

def ours():
    out = subprocess.run([bench, f"--benchmark_filter=^BM_OpenDirectory/{files}$", "--benchmark_format=json",
                          "--benchmark_min_time=0.5"], check=True, capture_output=True, text=True).stdout
    b = [x for x in json.loads(out)["benchmarks"] if x["run_type"] == "iteration"][0]
    if "error_occurred" in b:
        sys.exit("BM_OpenDirectory: " + b.get("error_message", "failed"))
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale, b["cpu_time"] * scale

def ls():
    start = time.perf_counter()
    p = subprocess.Popen(["ls", "-f", directory], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("ls -f failed")
    return wall, usage.ru_utime + usage.ru_stime

ours()  # makes the files once, and warms the caches for both
if len(os.listdir(directory)) != files:
    sys.exit(f"{directory} does not hold {files} files")
results = {"open in the window": [], "ls -f": []}
for _ in range(runs):
    results["open in the window"].append(ours())
    results["ls -f"].append(ls())
med = {k: (statistics.median(w for w, _ in v), statistics.median(c for _, c in v)) for k, v in results.items()}
print(f"{files} files, medians of {runs} rounds (the two in turn)")
for k, (w, c) in med.items():
    print(f"  {k:20s} wall {w * 1000:8.1f} ms   cpu {c * 1000:8.1f} ms")
(ow, oc), (lw, lc) = med["open in the window"], med["ls -f"]
print(f"  ratio ours / ls -f:  wall {ow / lw:.2f}x   cpu {oc / lc:.2f}x")
PY
