#!/usr/bin/env bash
# Times the self-extractor expanding 100 MB of stored members (four of 25 MB: a member holds at most
# 30,081,023 bytes) against cat copying the same 100 MB to a file, whole process against whole process
# (hyperfine).
#   bench/extractor/stored_vs_cat.sh <build-dir> [megabytes]
# The build directory must be configured with -DQB_BUILD_BENCH=ON.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$top/$build
mb=${2:-100}
cmake --build "$build" --target vex251_stub vex_bench_make_sfx >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vexbench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/vex_bench_make_sfx" "$build/bin/vex251-stub" "$work/sfx" "$work/data.bin" "$mb"
mkdir -p "$work/out"
cd "$work"
hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" \
    --command-name "vex251 stored members" "./sfx /W /N out >/dev/null" \
    --command-name "cat" "cat data.bin > out/copy.bin"
cat out/DATA1.BIN out/DATA2.BIN out/DATA3.BIN out/DATA4.BIN | cmp - data.bin
python3 - "$work/result.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
vex, cat = r[0]["mean"], r[1]["mean"]
print(f"vex251 {vex*1000:.1f} ms, cat {cat*1000:.1f} ms, ratio {vex/cat:.2f}x")
PY
