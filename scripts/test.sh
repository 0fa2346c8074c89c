#!/usr/bin/env bash
# Builds everything (debug) and runs every test; GP_PRESET=asan (or another preset) runs that
# build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset="${GP_PRESET:-debug}"
extra=()
# GP_WERROR=1 (as .ci/run sets it): a warning fails the build.
if [ "${GP_WERROR:-0}" = 1 ]; then extra+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON); fi
cmake --preset "$preset" "${extra[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
