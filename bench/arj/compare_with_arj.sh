#!/usr/bin/env bash
# Times ARJ.EXE (the adapter, run as the batch interpreter runs it: DOS paths, QUILLBOX_IN_DOS=1) against
# Debian's arj run directly on the same work, and the self-extractor against "arj e" on a large archive.
# Usage: bench/arj/compare_with_arj.sh [bin dir] [runs]
#
# Corpus (flat, so "arj e" and the self-extractor write the same files): 48 MiB of generated Spanish-like
# text in six files, the batch interpreter and the stub (binaries), 4 MiB of pseudo-random bytes.
# bench/pairs.py runs the two in turn (A B A B ...) [runs] times (default 5) after one warm-up round and
# gives medians; the ratios are adapter/arj (adding is timed in both orders) and self-extractor/"arj e".
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-5}
for tool in arj python3 /usr/bin/time; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
for p in qb-arj arj-sfx-stub; do [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLBOX_HOME=$work/prefix HOME=$work/home
c=$QUILLBOX_HOME/drive_c
mkdir -p "$HOME" "$c/CORPUS" "$c/OUT"
python3 - "$c/CORPUS" <<'PY'
import random, sys, os
random.seed(18)
words = ("archivo comprimir el la de datos Quillbox lista disquete extraer año ñandú directorio "
         "programa volumen contraseña informe anual carta numeros 1994 1995 tabla").split()
for i in range(6):
    with open(os.path.join(sys.argv[1], "texto%d.txt" % i), "w", encoding="utf-8") as f:
        n = 0
        while n < 8 << 20:
            line = " ".join(random.choice(words) for _ in range(random.randint(4, 14))) + "\r\n"
            f.write(line)
            n += len(line.encode())
with open(os.path.join(sys.argv[1], "random.bin"), "wb") as f:
    f.write(random.randbytes(4 << 20))
PY
for f in command arj-sfx-stub; do [ -f "$bin/$f" ] && cp "$bin/$f" "$c/CORPUS/$f.bin"; done
echo "corpus: $(ls "$c/CORPUS" | wc -l) files, $(du -sb "$c/CORPUS" | cut -f1) bytes"

# pair PREPARE NAME_A A NAME_B B [index of ours, default 0]: the two in turn; prints both medians of wall
# time and ours/theirs.
pair() {
    local row
    python3 "$top/bench/pairs.py" 1 warm-up -- "$2" "$1" "$3" -- "$4" "$1" "$5" >/dev/null 2>"$work/pair.err" &&
        row=$(python3 "$top/bench/pairs.py" "$runs" pair -- "$2" "$1" "$3" -- "$4" "$1" "$5" 2>"$work/pair.err") ||
        { cat "$work/pair.err" >&2; exit 1; }
    echo "$row" | awk -F' *[|] *' -v na="$2" -v nb="$4" -v ours="${6:-0}" '{
            if (ours == 0) printf "%-28s %.3fs  %-28s %.3fs  ratio %.3f\n", substr(na, 1, 28), $3, substr(nb, 1, 28), $4, $3 / $4
            else printf "%-28s %.3fs  %-28s %.3fs  ratio %.3f\n", substr(nb, 1, 28), $4, substr(na, 1, 28), $3, $4 / $3 }'
}

cd "$c"
export QUILLBOX_IN_DOS=1
# Adding: the desktop program's switches on both sides.
pair "rm -f $c/OUT/A.ARJ $c/OUT/B.ARJ" \
    "adapter a" "$bin/qb-arj a 'C:\\OUT\\A.ARJ' -jm -js -va -e1 'C:\\CORPUS\\*.*'" \
    "arj a" "arj a -y -i -jm -js -va -e $c/OUT/B.ARJ $c/CORPUS/*"
# The same with arj first: on a busy machine the order of the two series shows in the figures.
pair "rm -f $c/OUT/A.ARJ $c/OUT/B.ARJ" \
    "arj a" "arj a -y -i -jm -js -va -e $c/OUT/B.ARJ $c/CORPUS/*" \
    "adapter a (second)" "$bin/qb-arj a 'C:\\OUT\\A.ARJ' -jm -js -va -e1 'C:\\CORPUS\\*.*'" 1
"$bin/qb-arj" a 'C:\OUT\A.ARJ' -jm -js -va -e1 'C:\CORPUS\*.*' >/dev/null
# Extracting with paths into a fresh directory.
pair "rm -rf $c/X1 $c/X2" \
    "adapter x" "$bin/qb-arj x -v -y 'C:\\OUT\\A.ARJ' 'C:\\X1\\'" \
    "arj x" "arj x -y -i $c/OUT/A.ARJ $c/X2/"
# The self-extractor against arj e, both into an empty directory.
"$bin/qb-arj" y - je1 'C:\OUT\A.ARJ' >/dev/null
mkdir -p "$c/S1" "$c/S2"
pair "rm -rf $c/S1/* $c/S2/*" \
    "self-extractor" "cd $c/S1 && $c/OUT/A.EXE -y" \
    "arj e" "cd $c/S2 && arj e -y -i $c/OUT/A.ARJ"
rm -rf "$c/S1"/*
(cd "$c/S1" && "$c/OUT/A.EXE" -y >/dev/null)
cmp -s "$c/S1/texto0.txt" "$c/CORPUS/texto0.txt" || { echo "self-extractor output differs" >&2; exit 1; }
