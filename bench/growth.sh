#!/usr/bin/env bash
# Growth: every archiver's add and extract on trees of 1,000 and 10,000 (with --100k also 100,000) small
# text files (directories of 100 files of 200 to 2,000 bytes), beside the format's own tool, the two in
# turn through bench/pairs.py (A B A B ..., medians of wall and CPU time). Per size it prints our time,
# the peer's, the ratio ours/peer, and the growth factor of each side (its time at 10x the files over its
# time at the size before), so a cost that grows faster than the work shows (10.0 is linear).
#
#   VEX.EXE a /p /I (/I alone at 100,000: /p holds 65,535)  vs zip -9 -r      VEX.EXE e /path  vs unzip
#   ARJ.EXE a -jm -r                                         vs arj a -jm -r   ARJ.EXE x        vs arj x
#   LHA.EXE a -r2x1                                          vs jlha a         LHA.EXE x        vs lhasa x
#   PKZIP -a -ex -rp                                         vs zip -9 -r      PKUNZIP -d       vs unzip
#   RAR.EXE x of an archive made by rar (skipped with a line when rar is missing)  vs bsdtar -x
#   self-extractors: VEX251 (vs unzip of the same tree: the Vex format has no other reader), the ARJ one
#   (vs arj x), the LHA one (vs lhasa x), ZIP2EXE's (vs unzip)
#
# The programs are the host binaries in the bin dir, started directly, not through COMMAND.COM: VEX.EXE and
# ARJ.EXE as the batch interpreter starts them (QUILLBOX_IN_DOS=1, DOS paths in a throw-away DOS world),
# LHA.EXE, PKZIP/PKUNZIP, RAR.EXE and the self-extractors on host paths (as their own bench scripts do).
# Every target starts empty (emptied outside the timing); each extraction's file count is checked once.
# Usage: bench/growth.sh [--100k] [bin dir] [runs per command, default 5]
# Needs: zip unzip arj jlha lhasa bsdtar python3 GNU time (scripts/setup.sh installs them); rar optional.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
big=0
if [ "${1:-}" = --100k ]; then big=1; shift; fi
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-5}
for tool in zip unzip arj jlha lhasa bsdtar python3 /usr/bin/time; do
    command -v $tool >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
for p in vex vex251-stub qb-arj arj-sfx-stub qb-lha qb-lha-sfx pkzip pkunzip zip2exe zip-sfx-stub qb-rar; do
    [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLBOX_HOME=$work/prefix HOME=$work/home
unset QUILLBOX_IN_DOS
mkdir -p "$HOME" "$QUILLBOX_HOME/drive_c"
sizes="1000 10000"
[ $big = 1 ] && sizes="$sizes 100000"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$top/bench" "$bin" "$QUILLBOX_HOME/drive_c" "$runs" $sizes <<'PY'
import os, random, shutil, subprocess, sys
sys.path.insert(0, sys.argv[1])
from pairs import Side, alternate, ratio
b, c, runs, sizes = sys.argv[2], sys.argv[3], int(sys.argv[4]), [int(n) for n in sys.argv[5:]]
host = dict(os.environ)
dos = dict(host, QUILLBOX_IN_DOS="1")
has_rar = shutil.which("rar") is not None

def make_tree(root, n):
    random.seed(34)
    words = "archivo comprimir datos lista disquete extraer directorio programa volumen informe carta".split()
    for i in range(n):
        d = os.path.join(root, "D%04d" % (i // 100))
        if i % 100 == 0:
            os.makedirs(d)
        size = random.randint(200, 2000)
        with open(os.path.join(d, "F%06d.TXT" % i), "w") as f:
            f.write((" ".join(random.choice(words) for _ in range(size // 6)) + "\r\n")[:size])

def fresh(path):
    def clean():
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
        if not os.path.splitext(path)[1]:
            os.makedirs(path)
    return clean

def sh(cmd, cwd, env=host):
    subprocess.run(cmd, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL, shell=isinstance(cmd, str))

def count(path):
    return sum(len(files) for _, _, files in os.walk(path))

def rows(n):
    """(label, ours Side, peer name, peer Side, directory whose file count must be n or None)."""
    t = f"T{n}"
    o = f"{c}/OUT"
    p = "/p " if n <= 65535 else ""
    vex_paths = "/path " if p else ""
    out = []
    out.append(("VEX.EXE a", Side(f"{b}/vex a 'C:\\OUT\\TV.VEX' {p}/I 'C:\\{t}\\*.*'", fresh(f"{o}/TV.VEX"), c, dos),
                "zip -9 -r", Side(f"zip -9 -r -q OUT/TZ.zip {t}", fresh(f"{o}/TZ.zip"), c, host), None))
    out.append(("VEX.EXE e", Side(f"{b}/vex e 'C:\\OUT\\TV.VEX' {vex_paths}/wa 'C:\\X1\\'", fresh(f"{c}/X1"), c, dos),
                "unzip", Side("unzip -q -o OUT/TZ.zip -d X2", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    out.append(("ARJ.EXE a", Side(f"{b}/qb-arj a 'C:\\OUT\\TA1.ARJ' -jm -r 'C:\\{t}\\*.*'", fresh(f"{o}/TA1.ARJ"), c, dos),
                "arj a", Side(f"arj a -y -i -jm -r {o}/TA.ARJ '*'", fresh(f"{o}/TA.ARJ"), f"{c}/{t}", host), None))
    out.append(("ARJ.EXE x", Side(f"{b}/qb-arj x -y 'C:\\OUT\\TA.ARJ' 'C:\\X1\\'", fresh(f"{c}/X1"), c, dos),
                "arj x", Side(f"arj x -y -i {o}/TA.ARJ {c}/X2/", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    out.append(("LHA.EXE a", Side(f"{b}/qb-lha a -r2x1 {o}/TL.lzh '*.*'", fresh(f"{o}/TL.lzh"), f"{c}/{t}", host),
                "jlha a", Side(f"jlha aq {o}/TJ.lzh *", fresh(f"{o}/TJ.lzh"), f"{c}/{t}", host), None))
    out.append(("LHA.EXE x", Side(f"{b}/qb-lha x -c1 {o}/TL.lzh X1/", fresh(f"{c}/X1"), c, host),
                "lhasa x", Side(f"lhasa x {o}/TL.lzh", fresh(f"{c}/X2"), f"{c}/X2", host), f"{c}/X1"))
    out.append(("PKZIP -a", Side(f"{b}/pkzip -a OUT/TP.zip -ex -rp {t}", fresh(f"{o}/TP.zip"), c, host),
                "zip -9 -r", Side(f"zip -9 -r -q OUT/TZ.zip {t}", fresh(f"{o}/TZ.zip"), c, host), None))
    out.append(("PKUNZIP -d", Side(f"{b}/pkunzip -d -o OUT/TZ.zip X1/", fresh(f"{c}/X1"), c, host),
                "unzip", Side("unzip -q -o OUT/TZ.zip -d X2", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    if has_rar:
        out.append(("RAR.EXE x", Side(f"{b}/qb-rar x -y OUT/TR.rar X1/", fresh(f"{c}/X1"), c, host),
                    "bsdtar -x", Side("bsdtar -xf OUT/TR.rar -C X2", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    out.append(("VEX251", Side(f"{o}/TV.EXE /W /N", fresh(f"{c}/X1"), f"{c}/X1", host),
                "unzip", Side("unzip -q -o OUT/TZ.zip -d X2", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    out.append(("ARJ self-extractor", Side(f"{o}/TA.EXE -y", fresh(f"{c}/X1"), f"{c}/X1", host),
                "arj x", Side(f"arj x -y -i {o}/TA.ARJ {c}/X2/", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    out.append(("LHA self-extractor", Side(f"{o}/TL.exe -c1", fresh(f"{c}/X1"), f"{c}/X1", host),
                "lhasa x", Side(f"lhasa x {o}/TL.lzh", fresh(f"{c}/X2"), f"{c}/X2", host), f"{c}/X1"))
    out.append(("ZIP2EXE's self-extractor", Side(f"{o}/TZ.exe -o", fresh(f"{c}/X1"), f"{c}/X1", host),
                "unzip", Side("unzip -q -o OUT/TZ.zip -d X2", fresh(f"{c}/X2"), c, host), f"{c}/X1"))
    return out

def make_archives(n):
    t, o = f"T{n}", f"{c}/OUT"
    p = "/p " if n <= 65535 else ""
    sh(f"{b}/vex a 'C:\\OUT\\TV.VEX' {p}/I 'C:\\{t}\\*.*' && {b}/vex c /exe 'C:\\OUT\\TV.VEX'", c, dos)
    sh(f"zip -9 -r -q OUT/TZ.zip {t} && {b}/zip2exe OUT/TZ.zip", c)
    sh(f"arj a -y -i -jm -r {o}/TA.ARJ '*'", f"{c}/{t}")
    sh(f"{b}/qb-arj y - je1 'C:\\OUT\\TA.ARJ'", c, dos)
    sh(f"{b}/qb-lha a -r2x1 {o}/TL.lzh '*.*'", f"{c}/{t}")
    sh(f"{b}/qb-lha s {o}/TL.lzh", c)
    if has_rar:
        sh(f"rar a -r -idq OUT/TR.rar {t}", c)
    for exe in ("TV.EXE", "TA.EXE", "TL.exe", "TZ.exe"):
        if not os.path.exists(f"{o}/{exe}"):
            sys.exit(f"no {o}/{exe} after making the self-extractors")

if not has_rar:
    print("RAR.EXE x: skipped (rar is not installed: no archive made by rar to read)")
print(f"medians of {runs} runs of each command, the two of a pair in turn; growth = time at this size over "
      "time at the size before (10.0 = linear)")
print("| files | what | ours wall (s) | peer | peer wall (s) | ratio | ours CPU (s) | peer CPU (s) | ratio "
      "| ours growth | peer growth |")
print("|---|---|---|---|---|---|---|---|---|---|---|")
before = {}
for n in sizes:
    os.makedirs(f"{c}/OUT", exist_ok=True)
    make_tree(f"{c}/T{n}", n)
    make_archives(n)
    for label, ours, peer, theirs, check in rows(n):
        a, z = alternate(runs, [ours, theirs])
        if check and count(check) != n:
            sys.exit(f"{label} at {n} files wrote {count(check)} files")
        g = before.get(label)
        ga = f"{ratio(a.wall, g[0]):.1f}" if g else "-"
        gz = f"{ratio(z.wall, g[1]):.1f}" if g else "-"
        before[label] = (a.wall, z.wall)
        print(f"| {n:,} | {label} | {a.wall:.3f} | {peer} | {z.wall:.3f} | {ratio(a.wall, z.wall):.2f} | "
              f"{a.cpu:.3f} | {z.cpu:.3f} | {ratio(a.cpu, z.cpu):.2f} | {ga} | {gz} |", flush=True)
    shutil.rmtree(f"{c}/T{n}")
    shutil.rmtree(f"{c}/OUT")
    for d in ("X1", "X2"):
        shutil.rmtree(f"{c}/{d}", ignore_errors=True)
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
