#!/usr/bin/env bash
# The browser build's test in headless Chromium: serves build/web on 127.0.0.1 and drives Debian's
# chromium through puppeteer-core (from npm, with no browser download). See docs/web.md.
#
#   scripts/web-test.sh            the test (tests/web/web-test.js); exit 0 only if every step passed
#   scripts/web-test.sh --bench    the browser benchmarks, printed beside their goals
#
# GP_WEB_DIR: the built page (default build/web). Screenshots, the dump and the server's log go
# to GP_WEB_OUT (default build/web-test). GP_DESKTOP_TIMED: the desktop gamepack whose windowed
# start the bench shows (default build/release/gamepack, else build/debug/gamepack).
# puppeteer-core is installed once into ${XDG_CACHE_HOME:-~/.cache}/gamepack-web/, outside the
# checkout.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
web=${GP_WEB_DIR:-$root/build/web}
out=${GP_WEB_OUT:-$root/build/web-test}
chromium=${GP_CHROMIUM:-/usr/bin/chromium}
puppeteer_version=24
cache="${XDG_CACHE_HOME:-$HOME/.cache}/gamepack-web/puppeteer-core-$puppeteer_version"

die() {
    echo "web-test: $*" >&2
    exit 1
}

[ -f "$web/index.html" ] && [ -f "$web/gamepack.js" ] && [ -f "$web/gamepack.wasm" ] ||
    die "no page in $web: build it first (cmake --preset web && cmake --build --preset web)"
[ -x "$chromium" ] || die "no $chromium: apt-get install -y chromium"
command -v node >/dev/null && command -v npm >/dev/null || die "node and npm are needed"
command -v python3 >/dev/null || die "python3 is needed"

if [ ! -f "$cache/node_modules/puppeteer-core/package.json" ]; then
    echo "web-test: installing puppeteer-core@$puppeteer_version into $cache"
    mkdir -p "$cache"
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$cache" --no-audit --no-fund --silent \
        "puppeteer-core@$puppeteer_version" >/dev/null ||
        die "npm could not install puppeteer-core"
fi

mkdir -p "$out"
serve=$(mktemp -d)
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
    rm -rf "$serve"
}
trap cleanup EXIT

# The served folder: the page, the test's replay beside it, and copies of the page whose level
# picture spot_01.png is damaged (damaged/), over the 10 MB limit (huge/) or missing (missing/).
for f in "$web"/*; do ln -s "$f" "$serve/$(basename "$f")"; done
cp "$root/tests/web/pipe-4x4.txt" "$serve/"
for copy in damaged huge missing; do
    mkdir -p "$serve/$copy/assets/pictures"
    for f in "$web"/*; do
        [ "$(basename "$f")" = assets ] || ln -s "$f" "$serve/$copy/$(basename "$f")"
    done
    for f in "$web"/assets/*; do
        [ "$(basename "$f")" = pictures ] || ln -s "$f" "$serve/$copy/assets/$(basename "$f")"
    done
    for f in "$web"/assets/pictures/*; do
        [ "$(basename "$f")" = spot_01.png ] || ln -s "$f" "$serve/$copy/assets/pictures/"
    done
done
printf 'GIF89a: not the picture the level wants\n' >"$serve/damaged/assets/pictures/spot_01.png"
{ head -c 64 "$web/assets/pictures/spot_01.png"; head -c $((11 * 1024 * 1024)) /dev/zero; } \
    >"$serve/huge/assets/pictures/spot_01.png"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$serve" "$port" >"$out/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" \
        2>/dev/null && break
    sleep 0.1
done

# The benchmark measures every scene the desktop build lists, when there is one.
desktop=${GP_DESKTOP:-$root/build/debug/gamepack}
if [ "${1:-}" = --bench ] && [ -x "$desktop" ] &&
    ASAN_OPTIONS=detect_leaks=0 "$desktop" --list-scenes >"$out/scenes.txt" 2>/dev/null; then
    export GP_WEB_SCENES="$out/scenes.txt"
fi
# Beside the page's first frame, the desktop's windowed start (the release build when there is one).
if [ "${1:-}" = --bench ]; then
    for timed in "${GP_DESKTOP_TIMED:-}" "$root/build/release/gamepack" "$desktop"; do
        if [ -n "$timed" ] && [ -x "$timed" ]; then
            export GP_DESKTOP_TIMED="$timed"
            break
        fi
    done
fi

GP_WEB_URL="http://127.0.0.1:$port/" GP_WEB_SERVE="$serve" GP_WEB_OUT="$out" GP_CHROMIUM="$chromium" \
    GP_PUPPETEER="$cache/node_modules/puppeteer-core" \
    node "$root/tests/web/web-test.js" "$@"
