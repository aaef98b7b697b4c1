#!/usr/bin/env bash
# Times creating and extracting an archive of a corpus with vex against zip -9 / unzip on the same files,
# and compares the archive sizes. Usage: bench/vex_tool/compare_with_zip.sh [bin dir] [runs]
#
# Corpus: the repository's tracked files (many small texts), the extractor stub and the batch interpreter
# (binaries), the system word list when there is one (a large text) and 256 KiB of pseudo-random bytes.
# vex and zip (then vex and unzip) run in turn [runs] times each (default 3) through bench/pairs.py; the
# median wall time counts.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-3}
for tool in zip unzip python3 /usr/bin/time; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$bin/vex" ] || { echo "no vex in $bin" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLBOX_HOME=$work/prefix HOME=$work/home
# As the batch interpreter starts it: the arguments are DOS paths.
export QUILLBOX_IN_DOS=1
mkdir -p "$HOME" "$QUILLBOX_HOME/drive_c/CORPUS" "$QUILLBOX_HOME/drive_c/OUT"
corpus=$QUILLBOX_HOME/drive_c/CORPUS
(cd "$top" && git ls-files -z | xargs -0 -I{} cp --parents {} "$corpus/" 2>/dev/null || true)
# Hidden files (names starting with ".") are left out: DOS wildcards do not select them.
find "$corpus" -name '.*' -prune -exec rm -rf {} +
for f in vex251-stub command; do [ -f "$bin/$f" ] && cp "$bin/$f" "$corpus/"; done
[ -f /usr/share/dict/words ] && cp /usr/share/dict/words "$corpus/words.txt"
python3 -c "
import random, sys
random.seed(251)
sys.stdout.buffer.write(bytes(random.getrandbits(8) for _ in range(262144)))" > "$corpus/random.bin"
files=$(find "$corpus" -type f | wc -l)
bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{s+=$1} END {print s}')

# pair NAME_A PREPARE_A A NAME_B PREPARE_B B: the two in turn in $c; prints the median wall times "a b".
pair() {
    local row
    row=$(cd "$c" && python3 "$top/bench/pairs.py" "$runs" pair -- "$1" "$2" "$3" -- "$4" "$5" "$6" 2>"$work/pair.err") ||
        { cat "$work/pair.err" >&2; exit 1; }
    echo "$row" | awk -F' *[|] *' '{ print $3, $4 }'
}

c=$QUILLBOX_HOME/drive_c
times=$(pair vex "rm -f $c/OUT/CORPUS.VEX" "$bin/vex a 'C:\\OUT\\CORPUS.VEX' /p /I 'C:\\CORPUS\\*.*'" \
    zip "rm -f $c/OUT/corpus.zip" "zip -9 -r -q OUT/corpus.zip CORPUS")
read -r vex_create zip_create <<<"$times"
(cd "$c" && rm -f OUT/CORPUS.VEX OUT/corpus.zip && "$bin/vex" a 'C:\OUT\CORPUS.VEX' /p /I 'C:\CORPUS\*.*' >/dev/null &&
    zip -9 -r -q OUT/corpus.zip CORPUS)
"$bin/vex" t 'C:\OUT\CORPUS.VEX' >/dev/null || { echo "vex t failed on the corpus archive" >&2; exit 1; }
times=$(pair vex "rm -rf $c/VEXOUT" "$bin/vex e /path 'C:\\OUT\\CORPUS.VEX' /wa 'C:\\VEXOUT\\'" \
    unzip "rm -rf $c/ZIPOUT" "unzip -q -o OUT/corpus.zip -d ZIPOUT")
read -r vex_extract zip_extract <<<"$times"

vex_size=$(stat -c %s "$c/OUT/CORPUS.VEX")
zip_size=$(stat -c %s "$c/OUT/corpus.zip")
members=$(find "$c/VEXOUT" -type f | wc -l)
awk -v files="$files" -v bytes="$bytes" -v members="$members" -v vs="$vex_size" -v zs="$zip_size" \
    -v vc="$vex_create" -v zc="$zip_create" -v ve="$vex_extract" -v ze="$zip_extract" 'BEGIN {
    printf "corpus: %d files, %d bytes (vex extracted %d files)\n\n", files, bytes, members
    printf "| measure | vex | zip -9 / unzip | vex / zip |\n|---|---|---|---|\n"
    printf "| archive size (bytes) | %d | %d | %.3f |\n", vs, zs, vs / zs
    printf "| size / corpus | %.3f | %.3f | |\n", vs / bytes, zs / bytes
    printf "| create time (s, median of runs in turn) | %.3f | %.3f | %.2f |\n", vc, zc, vc / zc
    printf "| extract time (s, median of runs in turn) | %.3f | %.3f | %.2f |\n", ve, ze, ve / ze
}'
