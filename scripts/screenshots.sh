#!/usr/bin/env bash
# Makes docs/screenshots/: one PNG per game from the real binary, after a short replay of taps
# (or arrow keys) so each shows a game in play. Needs a debug build (or GAMEPACK=path).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${GAMEPACK:-build/debug/gamepack}"
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

taps() {  # frame-stamped taps at the given points, 20 frames apart
    local f=10
    while [ $# -ge 2 ]; do
        printf '%d down %s %s\n%d up %s %s\n' "$f" "$1" "$2" $((f + 2)) "$1" "$2"
        f=$((f + 20))
        shift 2
    done
}

shot() {  # name pack scene frames replay-lines
    local name=$1 pack=$2 scene=$3 frames=$4
    printf '%s\n' "$5" >"$work/$name.replay"
    "$bin" --headless --mute --seed 7 --data-dir "$work/data-$name" --pack "$pack" \
        --scene "$scene" --replay "$work/$name.replay" --frames "$frames" \
        --screenshot "$out/$name.png" >/dev/null
    echo "$out/$name.png"
}

shot pipes gamepack 4x4 120 "$(taps 400 900 540 1000 680 1100)"
shot 2048 gamepack 2048 120 "$(printf '10 key-down left\n12 key-up left\n30 key-down up\n32 key-up up\n50 key-down right\n52 key-up right\n')"
shot barrels gamepack barrel1 180 "$(taps 540 1000)"
shot ants gamepack ants 240 "$(taps 540 960 400 1200)"
shot sliding gamepack sliding 120 "$(taps 540 960 700 1100)"
shot walker walker walker1 120 "$(taps 540 960)"
shot collect walker collect1 120 "$(taps 540 960)"
shot spotdiff spotdiff spot1 120 "$(taps 300 1300)"
shot words gamepack words1 120 ""
shot shooter gamepack shooter1 150 "$(taps 540 1000 400 900)"
# Tick the terms box, press play, then drag the ball a little to the right and let go.
shot bottles gamepack bottles 88 "$(printf '10 down 540 811\n12 up 540 811\n30 down 540 575\n32 up 540 575\n60 down 538 229\n64 move 600 229\n68 move 660 229\n72 move 700 229\n76 up 700 229\n')"
# The main menu as a returning player sees it: a few games played, so the tiles show progress.
# The data folder is made by a first run, then given the keys those games keep.
seed_progress() {
    "$bin" --headless --mute --data-dir "$work/data-mainmenu" --frames 1 >/dev/null
    python3 - "$work/data-mainmenu/settings.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)", [
    ("terms", 1), ("HighScore", 1024), ("best.ants", 42), ("4x4", 1), ("4x5", 1), ("5x9", 1),
    ("barrel1", 1), ("barrel2", 1), ("123", 2), ("lvlcomplete", 4), ("solved.words1", 1),
    ("solved.spot1", 1), ("solved.spot2", 1), ("solved.shooter1", 1), ("highestscore", 3)])
db.commit()
PY
}
seed_progress
shot mainmenu gamepack mainmenu 5 ""
