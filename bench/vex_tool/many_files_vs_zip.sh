#!/usr/bin/env bash
# vex a against zip -9 -r on trees of many small text files (1,000, 10,000 and 100,000 files in
# directories of 100, 200 to 6,000 bytes each): wall time, CPU time and peak memory, the two commands in
# turn (bench/pairs.py: A B A B ..., medians), and the ratio vex / zip. With stored paths (/p) an
# archive holds at most 65,535 members that carry a record, so the 100,000-file tree goes in without
# paths (its names are unique); the smaller trees are timed both ways.
# Usage: bench/vex_tool/many_files_vs_zip.sh [bin dir] [runs] [sizes...]   (defaults: build/bin, 7,
#        1000 10000 100000). Needs zip and python3.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-7}
shift $(($# > 2 ? 2 : $#)) || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
for tool in zip python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
[ -x "$bin/vex" ] || { echo "no vex in $bin" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLBOX_HOME=$work/prefix HOME=$work/home QUILLBOX_IN_DOS=1
c=$QUILLBOX_HOME/drive_c
mkdir -p "$HOME" "$c/OUT"
pairs=$top/bench/pairs.py

echo "| tree | vex wall (s) | zip wall (s) | ratio | vex CPU (s) | zip CPU (s) | ratio | vex peak (MiB) | zip peak (MiB) | ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
    tree=T$n
    python3 - "$c/$tree" "$n" <<'PY'
import os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
random.seed(251)
words = ("archivo carta informe linea numero datos directorio nombre largo corto texto prueba "
         "compresion ventana arbol codigo distancia longitud simbolo miembro cabecera registro").split()
def text(size):
    out, got = [], 0
    while got < size:
        line = " ".join(random.choice(words) for _ in range(random.randint(4, 12))) + "\r\n"
        out.append(line)
        got += len(line)
    return "".join(out)[:size].encode()
for i in range(n):
    d = os.path.join(root, "D%04d" % (i // 100))
    if i % 100 == 0:
        os.makedirs(d)
    with open(os.path.join(d, "F%06d.TXT" % i), "wb") as h:
        h.write(text(random.randint(200, 6000)))
PY
    if [ "$n" -le 65535 ]; then
        "$pairs" "$runs" "$n files, vex a /p /I" \
            -- "vex" "rm -f $c/OUT/$tree.VEX" "cd $c && $bin/vex a 'C:\\OUT\\$tree.VEX' /p /I 'C:\\$tree\\*.*'" \
            -- "zip" "rm -f $c/OUT/$tree.zip" "cd $c && zip -9 -r -q OUT/$tree.zip $tree"
    fi
    "$pairs" "$runs" "$n files, vex a /I" \
        -- "vex" "rm -f $c/OUT/$tree.VEX" "cd $c && $bin/vex a 'C:\\OUT\\$tree.VEX' /I 'C:\\$tree\\*.*'" \
        -- "zip" "rm -f $c/OUT/$tree.zip" "cd $c && zip -9 -r -q OUT/$tree.zip $tree"
    "$bin/vex" t "C:\\OUT\\$tree.VEX" >/dev/null || { echo "vex t failed on $tree" >&2; exit 1; }
    rm -rf "${c:?}/$tree" "$c/OUT/$tree.VEX" "$c/OUT/$tree.zip"
done
