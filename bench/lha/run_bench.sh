#!/usr/bin/env bash
# LHA benchmark, whole commands side by side on one corpus:
#   encode: our -lh5- encoder (lh5pack) against `gzip -6` (time), and its size against deflate with an
#           8 KiB window (zlib level 6, wbits -13, through Python), the peer with the same window;
#   extract: `qb-lha x` (LHA.EXE at a host shell) against lhasa's `lhasa x` on the same archive.
# Each command runs RUNS times; the fastest run counts.
# Usage: bench/lha/run_bench.sh [build-dir]   (the build needs -DQB_BUILD_BENCH=ON for lh5pack)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
lh5pack=$build/bin/lh5pack
qblha=$build/bin/qb-lha
runs=${RUNS:-11}
[ -x "$lh5pack" ] || { echo "no $lh5pack: build with -DQB_BUILD_BENCH=ON" >&2; exit 1; }
[ -x "$qblha" ] || { echo "no $qblha" >&2; exit 1; }
"$top/bench/codec/setup.sh" # gzip and the word list
command -v lhasa >/dev/null || { echo "lhasa is needed (Debian package lhasa)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The corpus: project sources, a word list, a fixed binary from a Debian package, zeros.
find "$top" -path "$top/build*" -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 cat > "$work/sources.txt"
cp /usr/share/dict/words "$work/words.txt"
cp /usr/lib/x86_64-linux-gnu/liblhasa.a "$work/liblhasa.a"
head -c 1048576 /dev/zero > "$work/zeros.bin"
files=(sources.txt words.txt liblhasa.a zeros.bin)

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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
size() { stat -c %s "$1"; }
deflate13() {
    python3 -c 'import sys, zlib
c = zlib.compressobj(6, zlib.DEFLATED, -13)
d = open(sys.argv[1], "rb").read()
sys.stdout.write(str(len(c.compress(d) + c.flush())))' "$1"
}

echo "Encoder: sizes in bytes, times in microseconds (fastest of $runs)"
printf "%-12s %9s %9s %9s %7s %9s %9s %7s\n" file original lh5 deflate13 size-x lh5-us gzip6-us time-x
for f in "${files[@]}"; do
    in=$work/$f
    "$lh5pack" "$in" "$in.lh5"
    s_lh5=$(size "$in.lh5")
    s_def=$(deflate13 "$in")
    t_lh5=$(fastest "$lh5pack" "$in" "$in.lh5")
    t_gz=$(fastest gzip -6 -c "$in")
    printf "%-12s %9d %9d %9d %7s %9d %9d %7s\n" "$f" "$(size "$in")" "$s_lh5" "$s_def" "$(ratio "$s_lh5" "$s_def")" \
        "$t_lh5" "$t_gz" "$(ratio "$t_lh5" "$t_gz")"
done

echo
echo "Extraction of one archive of the corpus (made by qb-lha), times in microseconds (fastest of $runs)"
(cd "$work" && "$qblha" a corpus.lzh "${files[@]}" > /dev/null)
lhasa t "$work/corpus.lzh" > /dev/null
mkdir -p "$work/ours" "$work/theirs"
t_ours=$(fastest "$qblha" x -c1 "$work/corpus.lzh" "$work/ours/")
t_theirs=$(cd "$work/theirs" && fastest lhasa xf "$work/corpus.lzh")
for f in "${files[@]}"; do cmp -s "$work/$f" "$work/ours/$f" || { echo "extraction differs: $f" >&2; exit 1; }; done
printf "%-22s %9s %9s %7s\n" archive qb-lha-us lha-us time-x
printf "%-22s %9d %9d %7s\n" "corpus.lzh ($(size "$work/corpus.lzh"))" "$t_ours" "$t_theirs" "$(ratio "$t_ours" "$t_theirs")"
