#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
# Arguments are passed on to the game (for example --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")"
source cmake/install-deps.sh
hollowtop_install_deps

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOLLOWTOP_TESTS=OFF -DHOLLOWTOP_BENCH=OFF >/dev/null
cmake --build build/release --target hollowtop
exec build/release/app/hollowtop "$@"
