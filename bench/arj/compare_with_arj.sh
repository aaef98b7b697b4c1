#!/usr/bin/env bash
# Times ARJ.EXE (the adapter, run as the batch interpreter runs it: DOS paths, QUILLBOX_IN_DOS=1) against
# Debian's arj run directly on the same work, and the self-extractor against "arj e" on a large archive.
# Usage: bench/arj/compare_with_arj.sh [bin dir] [runs]
#
# Corpus (flat, so "arj e" and the self-extractor write the same files): 48 MiB of generated Spanish-like
# text in six files, the batch interpreter and the stub (binaries), 4 MiB of pseudo-random bytes.
# hyperfine gives the mean of [runs] runs (default 5) after one warm-up run; the ratios are adapter/arj
# (adding is timed in both orders) and self-extractor/"arj e".
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-5}
for tool in arj hyperfine python3; do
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

json=$work/h.json
# Prints both means and ours/theirs; $1 is the index of our command in the results (default 0).
ratio() { python3 -c "import json,sys; r=json.load(open('$json'))['results']; o=r[${1:-0}]; t=r[1-${1:-0}]; print('%-28s %.3fs  %-28s %.3fs  ratio %.3f' % (o['command'][:28], o['mean'], t['command'][:28], t['mean'], o['mean']/t['mean']))"; }

cd "$c"
export QUILLBOX_IN_DOS=1
# Adding: the desktop program's switches on both sides.
hyperfine --shell=bash -w 1 -r "$runs" --export-json "$json" \
    --prepare "rm -f $c/OUT/A.ARJ $c/OUT/B.ARJ" \
    -n "adapter a" "$bin/qb-arj a 'C:\\OUT\\A.ARJ' -jm -js -va -e1 'C:\\CORPUS\\*.*'" \
    -n "arj a" "arj a -y -i -jm -js -va -e $c/OUT/B.ARJ $c/CORPUS/*" >/dev/null
ratio
# The same with arj first: on a busy machine the order of the two series shows in the figures.
hyperfine --shell=bash -w 1 -r "$runs" --export-json "$json" \
    --prepare "rm -f $c/OUT/A.ARJ $c/OUT/B.ARJ" \
    -n "arj a" "arj a -y -i -jm -js -va -e $c/OUT/B.ARJ $c/CORPUS/*" \
    -n "adapter a (second)" "$bin/qb-arj a 'C:\\OUT\\A.ARJ' -jm -js -va -e1 'C:\\CORPUS\\*.*'" >/dev/null
ratio 1
"$bin/qb-arj" a 'C:\OUT\A.ARJ' -jm -js -va -e1 'C:\CORPUS\*.*' >/dev/null
# Extracting with paths into a fresh directory.
hyperfine --shell=bash -w 1 -r "$runs" --export-json "$json" \
    --prepare "rm -rf $c/X1 $c/X2" \
    -n "adapter x" "$bin/qb-arj x -v -y 'C:\\OUT\\A.ARJ' 'C:\\X1\\'" \
    -n "arj x" "arj x -y -i $c/OUT/A.ARJ $c/X2/" >/dev/null
ratio
# The self-extractor against arj e, both into an empty directory.
"$bin/qb-arj" y - je1 'C:\OUT\A.ARJ' >/dev/null
mkdir -p "$c/S1" "$c/S2"
hyperfine --shell=bash -w 1 -r "$runs" --export-json "$json" \
    --prepare "rm -rf $c/S1/* $c/S2/*" \
    -n "self-extractor" "cd $c/S1 && $c/OUT/A.EXE -y" \
    -n "arj e" "cd $c/S2 && arj e -y -i $c/OUT/A.ARJ" >/dev/null
ratio
rm -rf "$c/S1"/*
(cd "$c/S1" && "$c/OUT/A.EXE" -y >/dev/null)
cmp -s "$c/S1/texto0.txt" "$c/CORPUS/texto0.txt" || { echo "self-extractor output differs" >&2; exit 1; }
