#!/usr/bin/env bash
# Writes the dump of every scene of every pack after a fixed number of seeded headless frames,
# one file per scene, so that two builds can be compared byte for byte (a change that should not
# alter behaviour leaves every file as it was).
#
#   scripts/scene-dumps.sh BINARY OUT_DIR [FRAMES]     writes OUT_DIR/<pack>-<scene>.json
#   scripts/scene-dumps.sh --compare DIR_A DIR_B       lists the scenes whose dumps differ
set -euo pipefail

if [ "${1:-}" = --compare ]; then
  a=$2 b=$3
  status=0
  for f in "$a"/*.json; do
    name=$(basename "$f")
    if [ ! -f "$b/$name" ]; then
      echo "only in $a: $name"; status=1
    elif ! cmp -s "$f" "$b/$name"; then
      echo "differs: $name"; status=1
    fi
  done
  for f in "$b"/*.json; do
    [ -f "$a/$(basename "$f")" ] || { echo "only in $b: $(basename "$f")"; status=1; }
  done
  [ $status -eq 0 ] && echo "all $(ls "$a"/*.json | wc -l) dumps are the same"
  exit $status
fi

bin=$(realpath "$1")
out=$2
frames=${3:-120}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pack=""
"$bin" --list-scenes | while read -r first second; do
  if [ "$first" = pack ]; then pack=$second; continue; fi
  scene=$second
  data="$work/$pack-$scene"
  mkdir -p "$data"
  # A fresh data folder for every scene, so no run sees another's saved keys.
  "$bin" --headless --mute --offline --seed 1 --frames "$frames" --pack "$pack" --scene "$scene" \
    --data-dir "$data" --dump "$out/$pack-$scene.json" >/dev/null 2>&1 ||
    echo "scene $pack/$scene exited with $?" >&2
done
echo "$(ls "$out"/*.json | wc -l) dumps in $out"
