#!/usr/bin/env bash
# The self-extractor expanding stored members against cat copying the same bytes into a file, whole
# process against whole process, the two in turn (bench/pairs.py: A B A B ..., medians of wall
# and CPU time, and the largest peak resident memory), with the ratio vex251 / cat. Two archives: one
# member of 30 MB (about the largest a header allows) and 100 MB in four members of 25 MB; each into
# files that do not exist yet and into files it replaces (the extractor then renames its checked
# temporary file over the old one; cat truncates and rewrites).
#   bench/extractor/stored_vs_cat.sh [build-dir] [runs]   (defaults: build, 9)
# The build directory must be configured with -DQB_BUILD_BENCH=ON (for vex_bench_make_sfx).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$top/$build
runs=${2:-9}
command -v python3 >/dev/null || { echo "python3 is not installed (apt-get install python3)" >&2; exit 1; }
cmake --build "$build" --target vex251_stub vex_bench_make_sfx >/dev/null
pairs=$top/bench/pairs.py

work=$(mktemp -d "${TMPDIR:-/tmp}/vexbench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "| archive, output | vex251 wall (s) | cat wall (s) | ratio | vex251 CPU (s) | cat CPU (s) | ratio | vex251 peak (MiB) | cat peak (MiB) | ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for mb in 30 100; do
    "$build/bin/vex_bench_make_sfx" "$build/bin/vex251-stub" "$work/sfx$mb" "$work/data$mb.bin" "$mb"
    mkdir -p "out$mb"
    members=$(ls "$work" >/dev/null; cd "$work" && ./"sfx$mb" /W /N "out$mb" >/dev/null && ls "out$mb")
    cat "out$mb"/* | cmp - "data$mb.bin" || { echo "vex251 wrote other bytes than the data" >&2; exit 1; }
    rm_out="cd $work/out$mb && rm -f $(echo $members) copy.bin"
    "$pairs" "$runs" "$mb MB stored, new files" \
        -- "vex251" "$rm_out" "cd $work && ./sfx$mb /W /N out$mb" \
        -- "cat" "$rm_out" "cd $work && cat data$mb.bin > out$mb/copy.bin"
    "$pairs" "$runs" "$mb MB stored, replaced files" \
        -- "vex251" "" "cd $work && ./sfx$mb /W /N out$mb" \
        -- "cat" "" "cd $work && cat data$mb.bin > out$mb/copy.bin"
    rm -rf "out$mb" "sfx$mb" "data$mb.bin"
done
