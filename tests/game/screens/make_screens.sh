#!/bin/sh
# Writes the end-of-level window screenshots with a built program:
#   make_screens.sh BUILD_DIR OUT_DIR
# Each run plays headless in develop mode from a fresh data folder whose settings file makes
# ads available (or, for the plain result, none).
set -e
build="$1"; out="$2"; here="$(cd "$(dirname "$0")" && pwd)"
run() {
    settings="$1"; shift
    data="$(mktemp -d)"
    cp "$here/$settings" "$data/settings.json"
    "$build/app/hollowtop" --headless --develop --data-dir "$data" "$@" > "$data/run.log" 2>&1
    rm -rf "$data"
}
run no_ads_settings.json --stage 1 --seed 3 --autoplay --frames 2400 --screenshot "$out/level_gamewin.png"
run ads_settings.json --stage 1 --seed 3 --autoplay --frames 2400 --screenshot "$out/level_gamewin_littlegame.png"
steps="--stage-file $here/out_of_steps_hard.json --seed 3 --script $here/out_of_steps.txt"
run ads_settings.json $steps --frames 1640 --screenshot "$out/level_steplimit.png"
run ads_settings.json $steps --frames 1860 --screenshot "$out/level_addstep_hard.png"
run ads_settings.json $steps --replay "$here/wheel_press.rec" --frames 1915 --screenshot "$out/level_wheel.png"
