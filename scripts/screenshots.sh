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
shot bottles gamepack bottles 150 ""
shot mainmenu gamepack mainmenu 5 ""
