#!/usr/bin/env bash
# Rebuilds the level pictures in assets/pictures from words.tsv and the colour emoji font.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${GP_PRESET:-debug}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j4 --target gamepack-pictures
"build/$preset/gamepack-pictures" assets/pictures
