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

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
"$top/scripts/build.sh" build-asan -DQB_WERROR=ON -DQB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
