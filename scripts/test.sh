#!/usr/bin/env bash
# Builds everything (debug) and runs every test; GP_PRESET=asan runs the sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset="${GP_PRESET:-debug}"
extra=()
if [ "$preset" = asan ]; then extra=(-DGP_BUILD_BENCH=OFF); fi
cmake --preset "$preset" "${extra[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
