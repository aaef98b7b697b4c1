#!/usr/bin/env bash
# Codec benchmark, whole commands side by side on one corpus:
#   sizes:  methods 10 and 11 (and the chosen method) against `compress` and `gzip -9`;
#   decode: method 11 against `gzip -d`, method 10 against `uncompress` and against `compress -d`, and
#           `cat` of the expanded file as the limit of a plain copy. Each command runs RUNS times; the
#           fastest run counts. On Debian `uncompress` is gzip's script (a shell that runs `gzip -d`);
#           `compress -d` is the decoder of ncompress itself.
# Usage: bench/codec/run_bench.sh [build-dir]   (the build needs -DQB_BUILD_BENCH=ON for vexcodec)
#   EXECUTABLE=file  use that file as the binary of the corpus instead of vexcodec itself (to compare
#                    builds of the decoder on the same bytes)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
vexcodec=$build/bin/vexcodec
runs=${RUNS:-15}
[ -x "$vexcodec" ] || { echo "no $vexcodec: build with -DQB_BUILD_BENCH=ON" >&2; exit 1; }
"$top/bench/codec/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The corpus.
cat "$top/README.md" > "$work/readme.txt"
find "$top" -path "$top/build*" -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 cat > "$work/sources.txt"
cp /usr/share/dict/words "$work/words.txt"
cp "${EXECUTABLE:-$vexcodec}" "$work/executable.bin"
head -c 1048576 /dev/zero > "$work/zeros.bin"
files=(readme.txt sources.txt words.txt executable.bin zeros.bin)

# Fastest of $runs runs of a command, in microseconds (output to /dev/null).
fastest() {
    local best=0 start end t
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" > /dev/null
        end=$(date +%s%N)
        t=$(((end - start) / 1000))
        if ((best == 0 || t < best)); then best=$t; fi
    done
    echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
size() { stat -c %s "$1"; }

echo "Sizes in bytes (ratio = packed / original)"
printf "%-15s %10s %10s %10s %10s %10s %6s\n" file original method10 method11 compress gzip-9 chosen
for f in "${files[@]}"; do
    in=$work/$f
    "$vexcodec" encode10 "$in" "$in.v10"
    "$vexcodec" encode11 "$in" "$in.v11"
    "$vexcodec" best "$in" "$in.best"
    compress -c "$in" > "$in.Z" || true # compress exits 2 when the file does not shrink
    gzip -9 -c "$in" > "$in.gz"
    "$vexcodec" decode10 "$in.v10" "$in.d10"
    "$vexcodec" decode11 "$in.v11" "$in.d11"
    cmp -s "$in" "$in.d10" && cmp -s "$in" "$in.d11" || { echo "round trip failed for $f" >&2; exit 1; }
    chosen=$(head -c 1 "$in.best" | od -An -tu1 | tr -d ' ')
    o=$(size "$in")
    printf "%-15s %10d %10s %10s %10s %10s %6s\n" "$f" "$o" \
        "$(size "$in.v10") ($(ratio "$(size "$in.v10")" "$o"))" "$(size "$in.v11") ($(ratio "$(size "$in.v11")" "$o"))" \
        "$(size "$in.Z") ($(ratio "$(size "$in.Z")" "$o"))" "$(size "$in.gz") ($(ratio "$(size "$in.gz")" "$o"))" \
        "$chosen"
done | column -t -s $'\t'

echo
start=$(fastest cat /dev/null)
echo "Decoding, fastest of $runs runs in microseconds (x = ours / peer; below 1 is faster than the peer)."
echo "Whole commands including process start-up: an empty run (cat /dev/null) takes $start us; vexcodec"
echo "on an empty stream takes $(fastest "$vexcodec" decode10 /dev/null -) us."
printf "%-15s %9s %9s %6s %9s %11s %6s %11s %6s %9s %6s\n" file method11 gzip-d x method10 uncompress x \
    "compress-d" x "cat" "x cat"
for f in "${files[@]}"; do
    in=$work/$f
    m11=$(fastest "$vexcodec" decode11 "$in.v11" -)
    gz=$(fastest gzip -d -c "$in.gz")
    m10=$(fastest "$vexcodec" decode10 "$in.v10" -)
    un=$(fastest uncompress -c "$in.Z")
    nc=$(fastest compress -d -c "$in.Z")
    copy=$(fastest cat "$in")
    printf "%-15s %9d %9d %6s %9d %11d %6s %11d %6s %9d %6s\n" "$f" "$m11" "$gz" "$(ratio "$m11" "$gz")" "$m10" \
        "$un" "$(ratio "$m10" "$un")" "$nc" "$(ratio "$m10" "$nc")" "$copy" "$(ratio "$m10" "$copy")"
done

echo
echo "Method 11 against deflate with the same 8 KiB window (Python's zlib, wbits=-13, level 9): sizes, and"
echo "encode time against gzip -9 (fastest of $runs runs in microseconds, whole commands)."
printf "%-15s %10s %12s %7s %12s %9s %6s\n" file method11 deflate-8k x encode11 gzip-9 x
for f in "${files[@]}"; do
    in=$work/$f
    python3 -c "
import sys, zlib
d = open(sys.argv[1], 'rb').read()
c = zlib.compressobj(9, zlib.DEFLATED, -13, 9)
open(sys.argv[2], 'wb').write(c.compress(d) + c.flush())" "$in" "$in.d8"
    e11=$(fastest "$vexcodec" encode11 "$in" "$in.v11")
    gz=$(fastest gzip -9 -c "$in")
    printf "%-15s %10d %12d %7s %12d %9d %6s\n" "$f" "$(size "$in.v11")" "$(size "$in.d8")" \
        "$(ratio "$(size "$in.v11")" "$(size "$in.d8")")" "$e11" "$gz" "$(ratio "$e11" "$gz")"
done
