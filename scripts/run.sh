#!/usr/bin/env bash
# Builds gamepack (release) and starts it; arguments go to the game (see ./build/release/gamepack --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release -DGP_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target gamepack gamepack-webview 2>/dev/null ||
  cmake --build --preset release --target gamepack
exec ./build/release/gamepack "$@"
