#!/usr/bin/env bash
# Installs the Debian packages that gamepack needs to build, run and test (only those missing).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libglm-dev libsqlite3-dev libbox2d-dev libbullet-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libwebkit2gtk-4.1-dev xdg-utils clang-format fonts-noto-color-emoji
  libcpp-httplib-dev libpng-dev libjpeg-dev
)
# The real web view's test runs its helper on a virtual display and taps it through XTest.
packages+=(xvfb xauth x11-utils libxtst-dev)
# The checks .ci/run adds: the clang build with the thread sanitizer's runtime, and ccache.
packages+=(clang libclang-rt-14-dev clang-tidy ccache)
# Installing and packaging checks (scripts/install-test.sh, scripts/package.sh).
packages+=(desktop-file-utils appstream man-db)
if [ "${GP_PACKAGING:-0}" = 1 ]; then packages+=(dpkg-dev lintian); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt run to finish instead of failing on its lock.
apt_get() { "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
