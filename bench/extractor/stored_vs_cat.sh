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

# Two cases: output files that do not exist yet, and output files that are replaced (the extractor
# then renames its checked temporary file over the old one; cat truncates and rewrites).
compare() {
    local name=$1 prepare=$2
    hyperfine -N --warmup 3 --runs "${RUNS:-20}" --prepare "$prepare" --export-json "$work/$name.json" \
        --command-name "vex251 stored members" "./sfx /W /N out" \
        --command-name "cat" "bash -c 'cat data.bin > out/copy.bin'"
    python3 - "$work/$name.json" "$name" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
vex, cat = r[0], r[1]
cpu = lambda x: (x["user"] + x["system"]) * 1000
print(f"{sys.argv[2]}: vex251 {vex['mean']*1000:.1f} ms (cpu {cpu(vex):.1f} ms), "
      f"cat {cat['mean']*1000:.1f} ms (cpu {cpu(cat):.1f} ms), wall ratio {vex['mean']/cat['mean']:.2f}x, "
      f"cpu ratio {cpu(vex)/cpu(cat):.2f}x")
PY
}
compare new-files "rm -f out/DATA1.BIN out/DATA2.BIN out/DATA3.BIN out/DATA4.BIN out/copy.bin"
compare replaced-files "true"
cat out/DATA1.BIN out/DATA2.BIN out/DATA3.BIN out/DATA4.BIN | cmp - data.bin
