#!/usr/bin/env bash
# Times PKZIP and PKUNZIP against Info-ZIP's zip -9 and unzip on the same corpus (medians of several
# alternating runs, wall clock and processor time) and compares the archive sizes.
# Usage: bench/zip/compare_with_infozip.sh [bin dir] [runs]
#
# Corpus: the repository's tracked files (many small texts), the C++ library headers (a larger tree of
# texts), two built programs (binaries) and 1 MiB of pseudo-random bytes (incompressible).
# Both archivers run in host mode (no DOS world) and store paths below the corpus directory; both
# extractors expand the archive Info-ZIP made, so they work on the same input.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-7}
for tool in zip unzip python3; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
for p in pkzip pkunzip; do [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QUILLBOX_IN_DOS
corpus=$work/corpus
mkdir -p "$corpus/repo" "$corpus/headers"
(cd "$top" && git ls-files -z | xargs -0 -I{} cp --parents {} "$corpus/repo/" 2>/dev/null || true)
cp -r /usr/include/c++/12/. "$corpus/headers/"
# DOS wildcards leave hidden files out; so does the corpus, so both archivers take the same files.
find "$corpus" -name '.*' -prune -exec rm -rf {} +
for f in command pkzip; do [ -f "$bin/$f" ] && cp "$bin/$f" "$corpus/$f.bin"; done
python3 -c "
import random, sys
random.seed(17)
sys.stdout.buffer.write(random.randbytes(1 << 20))" > "$corpus/random.bin"
files=$(find "$corpus" -type f | wc -l)
bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{s+=$1} END {print s}')

cd "$work"
# The runs of the four commands alternate, so a change of the machine's load between runs falls on both
# archivers alike; each run is timed by wall clock and by the processor time of the process (user +
# system, from wait4), which the load of other processes disturbs much less.
python3 - "$bin" "$runs" "$top/bench" <<'PY'
import json, os, shutil, sys
bin, runs = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, sys.argv[3])
from pairs import Side, alternate
commands = {
    "pkzip": ([f"{bin}/pkzip", "-a", "ours.zip", "-ex", "-rp", "corpus"], lambda: os.path.exists("ours.zip") and os.remove("ours.zip")),
    "zip": (["zip", "-9", "-r", "-q", "theirs.zip", "corpus"], lambda: os.path.exists("theirs.zip") and os.remove("theirs.zip")),
    "pkunzip": ([f"{bin}/pkunzip", "-d", "-o", "theirs.zip", "out1/"], lambda: shutil.rmtree("out1", ignore_errors=True)),
    "unzip": (["unzip", "-q", "-o", "theirs.zip", "-d", "out2"], lambda: shutil.rmtree("out2", ignore_errors=True)),
}
def side(name):
    argv, clean = commands[name]
    return Side(argv, clean, quiet_errors=True)
results = {}
for name in commands:  # warm-up, and the archive the extractors read
    alternate(1, [side(name)])
for pair in (("pkzip", "zip"), ("pkunzip", "unzip")):
    for name, summary in zip(pair, alternate(runs, [side(n) for n in pair])):
        results[name] = summary.runs
json.dump(results, open("times.json", "w"))
PY
rm -rf out1 out2 ours.zip
"$bin/pkzip" -a ours.zip -ex -rp corpus >/dev/null
"$bin/pkunzip" -d -o theirs.zip out1/ >/dev/null
unzip -q -o theirs.zip -d out2
diff -r out1 out2 >/dev/null || { echo "PKUNZIP and unzip extracted different trees" >&2; exit 1; }
"$bin/pkunzip" -t ours.zip >/dev/null || { echo "PKUNZIP -t failed on PKZIP's archive" >&2; exit 1; }
unzip -tq ours.zip >/dev/null || { echo "unzip -t failed on PKZIP's archive" >&2; exit 1; }
python3 - "$files" "$bytes" "$(stat -c %s ours.zip)" "$(stat -c %s theirs.zip)" "$runs" <<'PY'
import json, statistics, sys
files, corpus, ours, theirs, runs = map(int, sys.argv[1:])
t = json.load(open("times.json"))
def med(name, i):
    return statistics.median(r[i] for r in t[name])
print(f"corpus: {files} files, {corpus} bytes; medians of {runs} alternating runs\n")
print("| measure | PKZIP / PKUNZIP | zip -9 / unzip | ratio |")
print("|---|---|---|---|")
print(f"| archive size (bytes) | {ours} | {theirs} | {ours / theirs:.3f} |")
for label, a, b in (("create", "pkzip", "zip"), ("extract", "pkunzip", "unzip")):
    print(f"| {label} wall time (s) | {med(a, 0):.3f} | {med(b, 0):.3f} | {med(a, 0) / med(b, 0):.2f} |")
    print(f"| {label} processor time (s) | {med(a, 1):.3f} | {med(b, 1):.3f} | {med(a, 1) / med(b, 1):.2f} |")
PY
