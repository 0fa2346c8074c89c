#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR, moves the installed tree elsewhere so that no path
# from the build is valid, and checks that the moved game still finds its assets and pages.
# Usage: scripts/install-test.sh [BUILD_DIR]   (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install-test: FAILED: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
cp -a "$work/stage/usr" "$work/moved"
root="$work/moved"
game="$root/bin/gamepack"
[ -x "$game" ] || fail "no bin/gamepack installed"
[ -x "$root/bin/gamepack-webview" ] || echo "install-test: note: no gamepack-webview (built without WebKitGTK)"

for f in share/applications/gamepack.desktop share/metainfo/org.gamepack.gamepack.metainfo.xml \
         share/man/man6/gamepack.6.gz share/gamepack/assets/policy.html \
         share/icons/hicolor/48x48/apps/gamepack.png share/icons/hicolor/128x128/apps/gamepack.png \
         share/icons/hicolor/256x256/apps/gamepack.png share/doc/gamepack/copyright; do
  [ -f "$root/$f" ] || fail "missing $f"
done
desktop-file-validate "$root/share/applications/gamepack.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.gamepack.gamepack.metainfo.xml" \
  || fail "appstreamcli validate"
zcat "$root/share/man/man6/gamepack.6.gz" | grep -q 'headless' || fail "man page lacks the options"
version="$("$game" --version)"
[ "$version" = "gamepack $(sed -n 's/^project(gamepack VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] \
  || fail "--version printed '$version'"

# Accept the terms (tick the box, press play), then let the intro gate show the policy page.
printf '5 down 540 870\n6 up 540 870\n10 click Canvas/TermsPanel/PlayButton\n' >"$work/accept.txt"
data="$work/data"
env -u GAMEPACK_ASSETS -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --scene start --frames 600 \
  --replay "$work/accept.txt" --data-dir "$data" --dump "$work/dump.json" >"$work/out.txt" 2>&1 \
  || { cat "$work/out.txt"; fail "the moved game did not run"; }
python3 - "$work/dump.json" "$root/share/gamepack/assets" <<'PY' || fail "dump check"
import json, sys
dump, assets = json.load(open(sys.argv[1])), sys.argv[2]
log = [l["text"] for l in dump["log"]]
assert f"assets: {assets}" in log, f"assets not found in the moved tree: {log[:3]}"
assert not any("Policy page file missing" in l or "not copied" in l for l in log), log
assert dump["store"].get("terms") == "1", dump["store"]
PY
cmp -s "$data/policy.html" "$root/share/gamepack/assets/policy.html" \
  || fail "the policy page was not loaded from the moved assets"

# A word level shows its picture, read from the moved tree.
env -u GAMEPACK_ASSETS -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --offline --scene words1 \
  --frames 120 --data-dir "$data" --dump "$work/level.json" >"$work/out.txt" 2>&1 \
  || { cat "$work/out.txt"; fail "the moved game did not run a word level"; }
python3 - "$work/level.json" <<'PY' || fail "level picture check"
import json, sys
dump = json.load(open(sys.argv[1]))
log = [l["text"] for l in dump["log"]]
assert "Operation has been finished." in log, log
assert not any(l.startswith("Picture ") for l in log), log
sprites = [c["fields"].get("sprite") for o in dump["objects"] for c in o["components"]
           if c["type"] == "Image"]
assert "words_01.png" in sprites, sprites
PY
echo "install-test: passed (installed, moved, ran, found its assets, the policy page and a level picture)"
