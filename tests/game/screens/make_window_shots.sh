#!/bin/sh
# Writes the screenshots of the add-step offer in its B layout (the 113 build, an English player
# in group 1 of the ad-button test), the result window's little game mid-sweep and the join-team
# prompt on the map:
#   make_window_shots.sh BUILD_DIR OUT_DIR
set -e
build="$1"; out="$2"; here="$(cd "$(dirname "$0")" && pwd)"
run() {
    settings="$1"; group="$2"; shift 2
    data="$(mktemp -d)"
    cp "$here/$settings" "$data/settings.json"
    if [ -n "$group" ]; then
        # The player's stored group of the test, as an earlier run would have drawn it.
        sqlite3 "$data/prefs.sqlite" "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB) WITHOUT ROWID;
            INSERT INTO prefs VALUES('UserTestDic', '{\"keys\": [\"AdsAddStep\"], \"values\": [$group]}');"
    fi
    # Remote flags reach the game a run late, through the store's mirror: the settings' flags are
    # seeded there as the previous run would have mirrored them.
    python3 - "$here/$settings" "$data/prefs.sqlite" <<'PY'
import json, sqlite3, sys
flags = json.load(open(sys.argv[1])).get("remoteConfig", {}).get("flags", {})
if flags:
    db = sqlite3.connect(sys.argv[2])
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB) WITHOUT ROWID")
    for key, value in flags.items():
        db.execute("INSERT OR REPLACE INTO prefs VALUES(?, ?)", ("FirebaseFlag" + key, value if isinstance(value, (int, str)) else json.dumps(value)))
    db.execute("INSERT OR REPLACE INTO prefs VALUES(?, ?)", ("FireBaseFlag_LocalKeys", json.dumps({"data": list(flags)})))
    db.commit()
PY
    "$build/app/hollowtop" --headless --verbose --develop --data-dir "$data" "$@" > "$data/run.log" 2>&1 || { cat "$data/run.log"; exit 1; }
    rm -rf "$data"
}
steps="--stage-file $here/out_of_steps_hard.json --seed 3 --script $here/out_of_steps.txt"
run addstep_b_settings.json 1 $steps --frames 1860 --screenshot "$out/level_addstep_b.png"
run ads_settings.json "" --stage 1 --seed 3 --script "$here/level_win.script" --frames 2370 --screenshot "$out/level_gamewin_littlegame_sweep.png"
# The map: a first start goes through the login's play button into the game; the second start
# comes to the map, where the prompt pops.
data="$(mktemp -d)"
cp "$here/map_settings.json" "$data/settings.json"
press="--replay $here/login_play_press.rec"
"$build/app/hollowtop" --headless --verbose --data-dir "$data" --frames 500 $press > "$data/run.log" 2>&1
"$build/app/hollowtop" --headless --verbose --develop --data-dir "$data" --frames 660 $press --pop UIJoinTeam \
    --screenshot "$out/map_jointeam.png" > "$data/run.log" 2>&1 || { cat "$data/run.log"; exit 1; }
rm -rf "$data"
