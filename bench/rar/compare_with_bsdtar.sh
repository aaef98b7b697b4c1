#!/usr/bin/env bash
# Times RAR.EXE's extraction (qb-rar x) against libarchive's own bsdtar on the same RAR archive, with
# hyperfine (alternating runs, a fresh target directory before each). Both read through libarchive, so the
# ratio is what the stand-in adds: the CRC-32 check of every member, the member-by-member safe files
# (openat below the target, a pending file renamed into place) and the header walk.
# Usage: bench/rar/compare_with_bsdtar.sh [bin dir] [runs]
#
# Corpus: the C++ library headers (many small texts) and 16 MiB of pseudo-random bytes, in an archive of
# stored members made by make_stored_rar (no RAR writer is installed here).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
runs=${2:-10}
for tool in hyperfine bsdtar python3; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
for p in qb-rar make_stored_rar; do [ -x "$bin/$p" ] || { echo "no $p in $bin" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QUILLBOX_IN_DOS
mkdir -p "$work/corpus"
cp -r /usr/include/c++/12/. "$work/corpus/headers/"
python3 -c "
import random, sys
random.seed(23)
sys.stdout.buffer.write(random.randbytes(16 << 20))" > "$work/corpus/random.bin"
"$bin/make_stored_rar" "$work/corpus.rar" "$work/corpus"

cd "$work"
hyperfine --runs "$runs" --warmup 1 \
    --prepare 'rm -rf out && mkdir out' \
    -n qb-rar "$bin/qb-rar x -y corpus.rar out/" \
    -n bsdtar "bsdtar -xf corpus.rar -C out"
# The two must produce the same tree.
rm -rf out1 out2 && mkdir out1 out2
"$bin/qb-rar" x -y corpus.rar out1/ > /dev/null
bsdtar -xf corpus.rar -C out2
diff -r out1 out2 && echo "both trees are equal"
