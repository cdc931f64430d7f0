#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test once more.
set -euo pipefail
cd "$(dirname "$0")"
source cmake/install-deps.sh
hollowtop_install_deps clang
hollowtop_install_node

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLLOWTOP_WERROR=$werror >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600

if [ -x tests/extra.sh ]; then
  tests/extra.sh build/test
fi

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOLLOWTOP_WERROR=$werror \
  -DHOLLOWTOP_SANITIZE=ON -DHOLLOWTOP_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 900
