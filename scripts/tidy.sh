#!/usr/bin/env bash
# clang-tidy's bugprone and performance checks (.clang-tidy) over the game's own sources, with
# the compile commands of a configured build (default build/debug); fails on any finding.
#   scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}
[ -f "$build/compile_commands.json" ] ||
  { echo "tidy: no $build/compile_commands.json (configure that build first)" >&2; exit 1; }
command -v run-clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed" >&2; exit 1; }
root=$(pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$root/(platform|shell|ads|games|content|app)/" \
  >"$log" 2>&1 || status=$?
if grep -qE "(warning|error): .*\[[a-z]+-[a-z-]+" "$log" || [ $status -ne 0 ]; then
  grep -E -A3 "(warning|error): " "$log" | grep -v "^--$" | head -200
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: no findings in the game's sources"
