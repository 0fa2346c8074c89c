#!/usr/bin/env bash
# Builds the Debian package: a release build that finds its assets only where it is installed,
# CPack's .deb with the runtime libraries it links as Depends, then lintian over the result.
# The .deb lands in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
GP_PACKAGING=1 scripts/deps.sh
dir=build/package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGP_BUILD_BENCH=OFF \
  -DGP_DEVELOPER_BUILD=OFF -DGP_INSTALL_GAME_DIR=games -DGP_INSTALL_HELPER_DIR=libexec/gamepack >/dev/null
targets=(gamepack gamepack-data)
if grep -q 'build gamepack-webview:' "$dir/build.ninja"; then targets+=(gamepack-webview); fi
cmake --build "$dir" --target "${targets[@]}"

# Depends: the packages of the libraries the game itself links, plus libcurl, which it opens with
# the first download (so dpkg-shlibdeps cannot see it). The web view helper's WebKitGTK stays a
# recommendation, since the game opens the policy page in the browser without it.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
touch "$work/debian/control"
deps="$(cd "$work" && dpkg-shlibdeps -O "$OLDPWD/$dir/gamepack" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[ -n "$deps" ] || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
deps="$deps, libcurl4, fonts-dejavu-core, fonts-noto-color-emoji"
cmake "$dir" -DGP_DEB_DEPENDS="$deps" >/dev/null
cmake --build "$dir" --target "${targets[@]}"
(cd "$dir" && cpack -G DEB >/dev/null)
deb="$(ls -t "$dir"/gamepack_*.deb | head -1)"
echo "package: $deb"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
