#!/usr/bin/env bash
# Method 10 (dictionary coding with a run-length stage) expanded by VEX251 and by the decoder alone
# (vexcodec decode10, the extractor's pieces), against ncompress's compress -dc on the same 30 MB text,
# each into a file: the two commands in turn (bench/pairs.py: A B A B ..., medians of wall and
# CPU time, peak memory) and the ratio ours / compress. With PROFILE=1 it also writes a perf profile of
# the decoder and callgrind's instruction counts of both decoders (needs perf and valgrind) into the
# folder given by OUT (default: a temporary one that is removed).
#   bench/codec/method10_vs_compress.sh [build-dir] [runs]   (defaults: build, 9)
# The build must have -DQB_BUILD_BENCH=ON (vexcodec); bench/codec/setup.sh installs ncompress.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$top/$build
runs=${2:-9}
"$top/bench/codec/setup.sh"
cmake --build "$build" --target vexcodec vex vex251_stub >/dev/null
pairs=$top/bench/pairs.py
work=$(mktemp -d "${TMPDIR:-/tmp}/vexm10-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# 30,000,000 bytes of text: the project's sources and the word list, each pass with its lines numbered
# anew so that the dictionary keeps meeting new strings.
python3 - "$top" <<'PY'
import pathlib, sys
top = pathlib.Path(sys.argv[1])
parts = [p.read_bytes() for p in sorted(top.rglob("*.cpp")) + sorted(top.rglob("*.h")) if "build" not in p.parts]
parts.append(pathlib.Path("/usr/share/dict/words").read_bytes())
lines = b"".join(parts).splitlines(keepends=True)
out, size, n = [], 0, 0
while size < 30_000_000:
    for line in lines:
        n += 1
        piece = b"%d " % n + line
        out.append(piece)
        size += len(piece)
        if size >= 30_000_000:
            break
pathlib.Path("BIG.TXT").write_bytes(b"".join(out)[:30_000_000])
PY
compress -c BIG.TXT > BIG.Z
"$build/bin/vexcodec" encode10 BIG.TXT BIG.V10
env -u QUILLBOX_IN_DOS "$build/bin/vex" a BIG.VEX /m=10 /exe BIG.TXT >/dev/null
mkdir -p out
./BIG.EXE /W /N out >/dev/null && cmp out/BIG.TXT BIG.TXT
"$build/bin/vexcodec" decode10 BIG.V10 out/dec.txt && cmp out/dec.txt BIG.TXT
echo "30,000,000 bytes of text: method 10 $(stat -c %s BIG.V10) bytes, compress $(stat -c %s BIG.Z) bytes"
echo
echo "| command | ours wall (s) | compress wall (s) | ratio | ours CPU (s) | compress CPU (s) | ratio | ours peak (MiB) | compress peak (MiB) | ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
"$pairs" "$runs" "VEX251, method 10 member" \
    -- "vex251" "rm -f $work/out/BIG.TXT" "cd $work && ./BIG.EXE /W /N out" \
    -- "compress" "rm -f $work/out/copy.txt" "cd $work && compress -dc BIG.Z > out/copy.txt"
"$pairs" "$runs" "vexcodec decode10 (the decoder alone)" \
    -- "decode10" "rm -f $work/out/dec.txt" "cd $work && $build/bin/vexcodec decode10 BIG.V10 out/dec.txt" \
    -- "compress" "rm -f $work/out/copy.txt" "cd $work && compress -dc BIG.Z > out/copy.txt"

if [ "${PROFILE:-0}" = 1 ]; then
    for tool in perf valgrind callgrind_annotate; do
        command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
    done
    dest=${OUT:-$work/profile}
    mkdir -p "$dest"
    perf record -q -o "$dest/perf.data" "$build/bin/vexcodec" decode10 BIG.V10 out/dec.txt 2>/dev/null
    perf report -i "$dest/perf.data" --no-children --percent-limit 1 --stdio 2>/dev/null |
        grep -E '^ +[0-9]' > "$dest/perf-decode10.txt"
    valgrind --tool=callgrind --callgrind-out-file="$dest/callgrind.decode10" \
        "$build/bin/vexcodec" decode10 BIG.V10 out/dec.txt 2>"$dest/callgrind.decode10.log"
    valgrind --tool=callgrind --callgrind-out-file="$dest/callgrind.compress" \
        compress -dc BIG.Z 2>"$dest/callgrind.compress.log" > out/copy.txt
    callgrind_annotate "$dest/callgrind.decode10" > "$dest/callgrind-decode10.txt" 2>/dev/null
    echo
    echo "perf, vexcodec decode10 (functions over 1%):"
    cat "$dest/perf-decode10.txt"
    echo
    collected() { grep -o 'Collected : [0-9]*' "$1" | grep -o '[0-9]*' | paste -sd+ | bc; }
    echo "instructions (callgrind): decode10 $(collected "$dest/callgrind.decode10.log"), compress -dc" \
        "$(collected "$dest/callgrind.compress.log")"
fi
