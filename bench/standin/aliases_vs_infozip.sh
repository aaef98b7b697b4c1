#!/usr/bin/env bash
# Listings and adds of trees whose file names repeat (a Debian-like /usr/share/doc: every directory holds
# "copyright" and "changelog.Debian.gz", names that need a DOS alias), side by side with Info-ZIP:
#   PKUNZIP -v against unzip -l on a zip of 100,000 such entries;
#   vex a /p /I against zip -r on 60,000 such files (the Vex format holds at most 65,535 members).
# The commands run in turn (A B A B ...); medians of wall clock and processor time, and our time over
# theirs. Usage: bench/standin/aliases_vs_infozip.sh [bin dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-5}
for tool in zip unzip python3; do
    command -v $tool >/dev/null || { echo "$tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
for p in pkunzip vex; do [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QUILLBOX_IN_DOS
cd "$work"
python3 - <<'PY'
import os
for tree, entries in (("list", 100000), ("add", 60000)):
    names = ("copyright", "changelog.Debian.gz", "README")
    made = 0
    d = 0
    while made < entries:
        dd = os.path.join(tree, "package-%05d" % d)
        os.makedirs(dd)
        for n in names:
            if made < entries:
                with open(os.path.join(dd, n), "w") as f:
                    f.write("package %d %s\n" % (d, n))
                made += 1
        d += 1
PY
zip -q -r list.zip list

python3 - "$bin" "$runs" "$top/bench" <<'PY'
import os, sys
bin, runs = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, sys.argv[3])
from pairs import Side, alternate
def rm(p):
    if os.path.exists(p):
        os.remove(p)
pairs = [
    ("PKUNZIP -v, 100,000 entries", ([f"{bin}/pkunzip", "-v", "list.zip"], lambda: None),
     ("unzip -l", ["unzip", "-l", "list.zip"], lambda: None)),
    ("vex a /p /I, 60,000 files", ([f"{bin}/vex", "a", "add.vex", "/p", "/I", "add/*.*"], lambda: rm("add.vex")),
     ("zip -r", ["zip", "-q", "-r", "add.zip", "add"], lambda: rm("add.zip"))),
]
print(f"{'':32} {'ours wall':>10} {'theirs':>8} {'ratio':>6}   {'ours CPU':>9} {'theirs':>8} {'ratio':>6}")
for label, ours, (peer, theirs, tclean) in pairs:
    sides = [Side(ours[0], ours[1], quiet_errors=True), Side(theirs, tclean, quiet_errors=True)]
    alternate(1, sides)  # warm-up
    a, b = alternate(runs, sides)
    aw, ac, bw, bc = a.wall, a.cpu, b.wall, b.cpu
    print(f"{label + ' / ' + peer:32} {aw:9.2f}s {bw:7.2f}s {aw / bw:5.2f}x   {ac:8.2f}s {bc:7.2f}s {ac / bc:5.2f}x")
PY
