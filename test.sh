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

# Both builds keep line tables only (-g1): enough for stack traces and sanitizer reports, and it
# keeps the two build trees small enough for a CI machine's disk.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLLOWTOP_WERROR=$werror \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600

if [ -x tests/extra.sh ]; then
  tests/extra.sh build/test
fi

# On CI the normal tree is done with once its tests and checks have passed; removing it leaves
# the disk to the sanitizer build.
if [ "${CI:-}" = "true" ]; then
  rm -rf build/test build/fuzz
fi

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOLLOWTOP_WERROR=$werror \
  -DHOLLOWTOP_SANITIZE=ON -DHOLLOWTOP_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 900
