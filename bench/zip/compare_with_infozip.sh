#!/usr/bin/env bash
# Times PKZIP and PKUNZIP against Info-ZIP's zip -9 and unzip on the same corpus with hyperfine (medians
# of several runs) and compares the archive sizes.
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
for tool in zip unzip hyperfine python3; do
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
hyperfine --runs "$runs" --warmup 1 --export-json create.json \
    --prepare 'rm -f ours.zip' -n "PKZIP -a -ex -rp" "$bin/pkzip -a ours.zip -ex -rp corpus" \
    --prepare 'rm -f theirs.zip' -n "zip -9 -r" "zip -9 -r -q theirs.zip corpus" >/dev/null
rm -f ours.zip theirs.zip
"$bin/pkzip" -a ours.zip -ex -rp corpus >/dev/null
zip -9 -r -q theirs.zip corpus
hyperfine --runs "$runs" --warmup 1 --export-json extract.json \
    --prepare 'rm -rf out1' -n "PKUNZIP -d -o" "$bin/pkunzip -d -o theirs.zip out1/" \
    --prepare 'rm -rf out2' -n "unzip -o" "unzip -q -o theirs.zip -d out2" >/dev/null
rm -rf out1 out2
"$bin/pkunzip" -d -o theirs.zip out1/ >/dev/null
unzip -q -o theirs.zip -d out2
diff -r out1 out2 >/dev/null || { echo "PKUNZIP and unzip extracted different trees" >&2; exit 1; }
"$bin/pkunzip" -t ours.zip >/dev/null || { echo "PKUNZIP -t failed on PKZIP's archive" >&2; exit 1; }
unzip -tq ours.zip >/dev/null || { echo "unzip -t failed on PKZIP's archive" >&2; exit 1; }

python3 - "$files" "$bytes" "$(stat -c %s ours.zip)" "$(stat -c %s theirs.zip)" "$runs" <<'PY'
import json, sys
files, corpus, ours, theirs, runs = map(int, sys.argv[1:])
def medians(name):
    return [r["median"] for r in json.load(open(name))["results"]]
cp, cz = medians("create.json")
xp, xu = medians("extract.json")
print(f"corpus: {files} files, {corpus} bytes; medians of {runs} runs (hyperfine)\n")
print("| measure | PKZIP / PKUNZIP | zip -9 / unzip | ratio |")
print("|---|---|---|---|")
print(f"| archive size (bytes) | {ours} | {theirs} | {ours / theirs:.3f} |")
print(f"| create time (s) | {cp:.3f} | {cz:.3f} | {cp / cz:.2f} |")
print(f"| extract time (s) | {xp:.3f} | {xu:.3f} | {xp / xu:.2f} |")
PY
