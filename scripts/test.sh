#!/usr/bin/env bash
# Sets up, builds and runs every test: once with warnings as errors, once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and checks the formatting.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/setup.sh"

jobs=$(nproc)

echo "== formatting"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ ${#sources[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${sources[@]}"
fi

echo "== build and test"
"$top/scripts/build.sh" build -DQB_WERROR=ON -DQB_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== Debian package"
rm -f "$top"/build/quillbox_*.deb
(cd "$top/build" && cpack -G DEB)
# Debian's rules for the package, where lintian is installed (it is not part of the set-up).
if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$top"/build/quillbox_*.deb
else
    echo "lintian is not installed: the package is not checked against Debian's rules"
fi

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
"$top/scripts/build.sh" build-asan -DQB_WERROR=ON -DQB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

echo "== fuzz smoke run"
# A small clang tree with only the fuzzers (cmake/Fuzzing.cmake); each runs for a few seconds from its
# seeds. Skipped where clang is missing.
if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
    cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQB_FUZZ=ON -DQB_BUILD_GUI=OFF >/dev/null
    cmake --build "$top/build-fuzz" --target qb_fuzzers --parallel "$jobs"
    fuzz_seconds=${QB_FUZZ_SECONDS:-5}
    crashes="$top/build-fuzz/crashes"
    mkdir -p "$crashes"
    while IFS=$'\t' read -r fuzzer seeds; do
        [ -n "$fuzzer" ] || continue
        # New inputs go to a scratch folder, so the seeds in the tree stay as they are.
        scratch=$(mktemp -d)
        corpora=("$scratch")
        [ -d "$seeds" ] && corpora+=("$seeds")
        echo "-- $(basename "$fuzzer") for ${fuzz_seconds} s"
        if ! "$fuzzer" -max_total_time="$fuzz_seconds" -artifact_prefix="$crashes/" "${corpora[@]}" \
            >"$scratch/log" 2>&1; then
            tail -n 40 "$scratch/log"
            echo "the input that failed is in $crashes"
            rm -rf "$scratch"
            exit 1
        fi
        rm -rf "$scratch"
    done <"$top/build-fuzz/bin/fuzzers.txt"
else
    echo "clang is not installed: fuzz smoke run skipped"
fi
