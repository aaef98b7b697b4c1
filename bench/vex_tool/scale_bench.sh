#!/usr/bin/env bash
# vex a at scale, side by side with zip -9 -r on the same files:
#   many files: a tree of 10,000 small text files (100 directories of 100), wall time (median of the runs,
#               the two in turn through bench/pairs.py) of vex a /p /I against zip -9 -r;
#   large input: 100 MB in four text files of 25 MB, peak resident memory (GNU time's %M) and wall time
#               of vex a against zip -9 (one run each, through bench/pairs.py).
# Usage: bench/vex_tool/scale_bench.sh [bin dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-3}
for tool in zip python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLBOX_HOME=$work/prefix HOME=$work/home QUILLBOX_IN_DOS=1
c=$QUILLBOX_HOME/drive_c
mkdir -p "$HOME" "$c/MANY" "$c/BIG" "$c/OUT"

python3 - "$c" <<'PY'
import os, random, sys
c = sys.argv[1]
random.seed(251)
words = ("archivo carta informe linea numero datos directorio nombre largo corto texto prueba "
         "compresion ventana arbol codigo distancia longitud simbolo miembro cabecera registro").split()
def text(n):
    out, size = [], 0
    while size < n:
        line = " ".join(random.choice(words) for _ in range(random.randint(4, 12))) + "\r\n"
        out.append(line)
        size += len(line)
    return "".join(out)[:n].encode()
for d in range(100):
    dd = os.path.join(c, "MANY", "D%02d" % d)
    os.makedirs(dd)
    for f in range(100):
        with open(os.path.join(dd, "F%03d.TXT" % f), "wb") as h:
            h.write(text(random.randint(200, 6000)))
chunk = text(1 << 20)
for i in range(4):
    with open(os.path.join(c, "BIG", "PARTE%d.TXT" % i), "wb") as h:
        for k in range(25):
            h.write(bytes((b + i + k) % 256 if b > 126 else b for b in chunk[:16]) + chunk[16:])
PY

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# pair RUNS PREPARE_A A PREPARE_B B, in $c: from bench/pairs.py's row, wall a, wall b, peak a, peak b (MiB), peak ratio.
pair() {
    local row
    row=$(python3 "$top/bench/pairs.py" "$1" pair -- vex "$2" "$3" -- zip "$4" "$5" 2>"$work/pair.err") ||
        { cat "$work/pair.err" >&2; exit 1; }
    echo "$row" | awk -F' *[|] *' '{ print $3, $4, $9, $10, $11 }'
}

cd "$c"
many=$(pair "$runs" "rm -f $c/OUT/MANY.VEX" "$bin/vex a 'C:\\OUT\\MANY.VEX' /p /I 'C:\\MANY\\*.*'" \
    "rm -f $c/OUT/many.zip" "zip -9 -r -q OUT/many.zip MANY")
read -r vm zm _ _ _ <<<"$many"
"$bin/vex" t 'C:\OUT\MANY.VEX' > /dev/null || { echo "vex t failed on the archive of many files" >&2; exit 1; }

big=$(pair 1 "rm -f $c/OUT/BIG.VEX" "$bin/vex a 'C:\\OUT\\BIG.VEX' 'C:\\BIG\\*.*'" \
    "rm -f $c/OUT/big.zip" "zip -9 -q OUT/big.zip BIG/*")
read -r vt zt vmem zmem peak_ratio <<<"$big"
vsize=$(stat -c %s "$c/OUT/BIG.VEX")
zsize=$(stat -c %s "$c/OUT/big.zip")

echo "| measure | vex | zip -9 | vex / zip |"
echo "|---|---|---|---|"
echo "| 10,000 files: vex a /p /I vs zip -9 -r, wall time (s, median of $runs in turn) | $vm | $zm | $(ratio "$vm" "$zm") |"
echo "| 100 MB in 4 files: peak memory (MB) | $vmem | $zmem | $peak_ratio |"
echo "| 100 MB in 4 files: wall time (s) | $vt | $zt | $(ratio "$vt" "$zt") |"
echo "| 100 MB in 4 files: archive size (bytes) | $vsize | $zsize | $(ratio "$vsize" "$zsize") |"
