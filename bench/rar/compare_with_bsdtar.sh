#!/usr/bin/env bash
# RAR.EXE's extraction (qb-rar x) against libarchive's own bsdtar -x on the same RAR archives, each into a
# fresh directory, A B A B (bench/pairs.py: medians of wall and CPU time, peak memory, the ratio
# ours/bsdtar). Both read through libarchive, so the ratio is what the stand-in adds: the header walk, the
# CRC-32 check of every member (bsdtar checks none of stored RAR 5 members), the link-safe target and a
# pending file for each member.
# Usage: bench/rar/compare_with_bsdtar.sh [bin dir] [runs]
#
# Corpora, in archives of stored members made by make_stored_rar (no RAR writer is installed here):
#   headers: the C++ library headers (many small texts) and 16 MiB of pseudo-random bytes;
#   small:   10,000 files of 200 to 2,000 bytes in 100 directories.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-7}
for tool in bsdtar python3 /usr/bin/time; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
for p in qb-rar make_stored_rar; do [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QUILLBOX_IN_DOS
export QUILLBOX_HOME=$work/prefix
mkdir -p "$work/headers"
cp -r /usr/include/c++/12/. "$work/headers/headers/"
python3 - "$work" <<'PY'
import os, random, sys
random.seed(23)
with open(os.path.join(sys.argv[1], "headers", "random.bin"), "wb") as f:
    f.write(random.randbytes(16 << 20))
words = "archivo comprimir datos lista disquete extraer directorio programa volumen informe carta".split()
for d in range(100):
    os.makedirs(os.path.join(sys.argv[1], "small", "dir%03d" % d))
    for n in range(100):
        size = random.randint(200, 2000)
        with open(os.path.join(sys.argv[1], "small", "dir%03d" % d, "file%03d.txt" % n), "w") as f:
            f.write((" ".join(random.choice(words) for _ in range(size // 6)) + "\n")[:size])
PY
cd "$work"
for corpus in headers small; do
    "$bin/make_stored_rar" "$corpus.rar" "$corpus"
    echo "$corpus: $(find "$corpus" -type f | wc -l) files, archive $(stat -c %s "$corpus.rar") bytes"
    python3 "$top/bench/pairs.py" "$runs" "RAR.EXE x, $corpus" \
        -- "qb-rar x" 'rm -rf ours && mkdir ours' "$bin/qb-rar x -y $corpus.rar ours/" \
        -- "bsdtar -x" 'rm -rf theirs && mkdir theirs' "bsdtar -xf $corpus.rar -C theirs"
    diff -r ours theirs > /dev/null && echo "both trees are equal"
done
