#!/usr/bin/env bash
# Times the ARJ family against Debian's arj on many small files and on one large file, the two commands
# of each pair run in turn (A B A B ...), and prints the medians of wall and CPU time (user + system of
# the command and its children) and the ratio ours/arj for each.
#
#   ARJ self-extractor        vs  arj x -y       10,000 small files (100 directories of 100, 100 B-3 KB)
#   ARJ.EXE x -y              vs  arj x -y       the same archive, and one 30 MB text file
#   ARJ.EXE a -jm -r -e1      vs  arj a -jm -r   the 10,000 files
#
# ARJ.EXE runs as the batch interpreter runs it (QUILLBOX_IN_DOS=1, DOS paths in a throw-away DOS world);
# Debian's arj runs on the host paths of the same files. Every target starts empty (removed between runs,
# outside the timing); the outputs are compared with the sources once at the end.
# Usage: bench/arj/many_files.sh [bin dir] [runs per command, default 7]
# Needs: arj, python3, GNU time (installed by scripts/setup.sh); the timer is bench/pairs.py.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-7}
for tool in arj python3; do
    command -v $tool >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
for p in qb-arj arj-sfx-stub; do [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLBOX_HOME=$work/prefix HOME=$work/home
c=$QUILLBOX_HOME/drive_c
mkdir -p "$HOME" "$c/SMALL" "$c/BIG" "$c/OUT"
python3 - "$c" <<'PY'
import os, random, sys
random.seed(7)
c = sys.argv[1]
words = ("archivo comprimir el la de datos lista disquete extraer directorio programa volumen informe "
         "anual carta numeros 1994 1995 tabla").split()
for d in range(100):
    os.makedirs(f"{c}/SMALL/D{d:03d}", exist_ok=True)
    for i in range(100):
        n = random.randint(100, 3000)
        text = " ".join(random.choice(words) for _ in range(n // 5))[:n]
        open(f"{c}/SMALL/D{d:03d}/F{i:03d}.TXT", "w").write(text)
out, n = [], 0
while n < 30_000_000:
    line = " ".join(random.choice(words) for _ in range(random.randint(4, 14))) + "\r\n"
    out.append(line)
    n += len(line)
open(f"{c}/BIG/GRANDE.TXT", "w").write("".join(out))
PY
(cd "$c/SMALL" && arj a -y -i -jm -r "$c/OUT/SMALL.ARJ" '*' >/dev/null)
(cd "$c/BIG" && arj a -y -i -jm "$c/OUT/BIG.ARJ" GRANDE.TXT >/dev/null)
(cd "$c" && QUILLBOX_IN_DOS=1 "$bin/qb-arj" y - je1 'C:\OUT\SMALL.ARJ' >/dev/null)

# Each pair: a name, our command, arj's command, and the directories emptied before every run.
python3 - "$runs" "$c" "$bin" "$top/bench" <<'PY'
import os, shutil, sys
runs, c, b = int(sys.argv[1]), sys.argv[2], sys.argv[3]
sys.path.insert(0, sys.argv[4])
from pairs import Side, alternate
dos = dict(os.environ, QUILLBOX_IN_DOS="1")
host = dict(os.environ)
host.pop("QUILLBOX_IN_DOS", None)

def fresh(*dirs):
    for d in dirs:
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)

pairs = [
    ("self-extractor, 10,000 files", lambda: fresh(f"{c}/S1"), ([f"{c}/OUT/SMALL.EXE", "-y"], f"{c}/S1", host),
     lambda: fresh(f"{c}/S2"), (["arj", "x", "-y", "-i", f"{c}/OUT/SMALL.ARJ"], f"{c}/S2", host)),
    ("ARJ.EXE x, 10,000 files", lambda: fresh(f"{c}/X1"), ([f"{b}/qb-arj", "x", "-y", "C:\\OUT\\SMALL.ARJ", "C:\\X1\\"], c, dos),
     lambda: fresh(f"{c}/X2"), (["arj", "x", "-y", "-i", f"{c}/OUT/SMALL.ARJ", f"{c}/X2/"], c, host)),
    ("ARJ.EXE x, one 30 MB file", lambda: fresh(f"{c}/B1"), ([f"{b}/qb-arj", "x", "-y", "C:\\OUT\\BIG.ARJ", "C:\\B1\\"], c, dos),
     lambda: fresh(f"{c}/B2"), (["arj", "x", "-y", "-i", f"{c}/OUT/BIG.ARJ", f"{c}/B2/"], c, host)),
    ("ARJ.EXE a, 10,000 files", lambda: [os.remove(p) for p in [f"{c}/OUT/A1.ARJ"] if os.path.exists(p)],
     ([f"{b}/qb-arj", "a", "C:\\OUT\\A1.ARJ", "-jm", "-r", "-e1", "C:\\SMALL\\*.*"], c, dos),
     lambda: [os.remove(p) for p in [f"{c}/OUT/A2.ARJ"] if os.path.exists(p)],
     (["arj", "a", "-y", "-i", "-jm", "-r", f"{c}/OUT/A2.ARJ", "*"], f"{c}/SMALL", host)),
]
print(f"medians of {runs} runs of each command, the two of a pair in turn")
print(f"{'':30} {'ours wall':>10} {'arj wall':>10} {'ratio':>6}   {'ours CPU':>9} {'arj CPU':>9} {'ratio':>6}")
for name, prepA, a, prepB, bb in pairs:
    sa, sb = alternate(runs, [Side(a[0], prepA, *a[1:], quiet_errors=True), Side(bb[0], prepB, *bb[1:], quiet_errors=True)])
    wa, wb, ca, cb = sa.wall, sb.wall, sa.cpu, sb.cpu
    print(f"{name:30} {wa:9.3f}s {wb:9.3f}s {wa/wb:6.2f}   {ca:8.3f}s {cb:8.3f}s {ca/cb:6.2f}")
PY
# The outputs are the sources.
diff -rq "$c/SMALL" "$c/S1" >/dev/null && diff -rq "$c/SMALL" "$c/X1" >/dev/null &&
    cmp -s "$c/BIG/GRANDE.TXT" "$c/B1/GRANDE.TXT" || { echo "an output differs from its source" >&2; exit 1; }
[ "$(arj v "$c/OUT/A1.ARJ" | tail -1 | awk '{print $1}')" = 10000 ] || { echo "ARJ.EXE a lost files" >&2; exit 1; }
