#!/usr/bin/env bash
# LHA.EXE x and the LHA self-extractor against lhasa x on 10,000 small files (100 directories of 100 files
# of 200 to 2,000 bytes), each into a fresh directory, A B A B (bench/pairs.py): medians of wall and
# CPU time, peak memory and the ratio ours/lhasa. Both write every file under its real name only when it is complete: ours
# through a pending file renamed into place.
# Usage: bench/lha/small_files.sh [build-dir] [runs]     (needs lhasa and python3)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-7}
qblha=$build/bin/qb-lha
[ -x "$qblha" ] || { echo "no $qblha" >&2; exit 1; }
for tool in lhasa python3 /usr/bin/time; do command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QUILLBOX_IN_DOS
export QUILLBOX_HOME=$work/prefix
python3 - "$work/corpus" <<'PY'
import os, random, sys
random.seed(34)
words = "archivo comprimir datos lista disquete extraer directorio programa volumen informe carta".split()
for d in range(100):
    os.makedirs(os.path.join(sys.argv[1], "dir%03d" % d))
    for f in range(100):
        n = random.randint(200, 2000)
        text = (" ".join(random.choice(words) for _ in range(n // 6)) + "\n")[:n]
        with open(os.path.join(sys.argv[1], "dir%03d" % d, "file%03d.txt" % f), "w") as out:
            out.write(text)
PY
(cd "$work/corpus" && "$qblha" a -r2x1 ../corpus.lzh '*.*' > /dev/null)
(cd "$work" && "$qblha" s corpus.lzh > /dev/null)
lhasa t "$work/corpus.lzh" > /dev/null
echo "corpus: $(find "$work/corpus" -type f | wc -l) files, archive $(stat -c %s "$work/corpus.lzh") bytes"
cd "$work"
echo "LHA.EXE x against lhasa x:"
python3 "$top/bench/pairs.py" "$runs" "LHA.EXE x, 10,000 files" \
    -- "qb-lha x" 'rm -rf ours && mkdir ours' "$qblha x -c1 corpus.lzh ours/" \
    -- "lhasa x" 'rm -rf theirs && mkdir theirs' "cd theirs && lhasa x ../corpus.lzh"
diff -r ours theirs > /dev/null && echo "both trees are equal"
echo "The self-extractor against lhasa x:"
python3 "$top/bench/pairs.py" "$runs" "LHA self-extractor, 10,000 files" \
    -- "corpus.exe" 'rm -rf ours && mkdir ours' "cd ours && ../corpus.exe -c1" \
    -- "lhasa x" 'rm -rf theirs && mkdir theirs' "cd theirs && lhasa x ../corpus.lzh"
diff -r ours theirs > /dev/null && echo "both trees are equal"
