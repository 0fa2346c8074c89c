#!/usr/bin/env bash
# Builds the libraries of the WebAssembly build (SDL2, SDL2_ttf with FreeType, SDL2_image, Box2D,
# Bullet and SQLite) from Debian's own source packages with Debian's emscripten, once per set of versions,
# into a cache folder outside the checkout. Installs the tools it needs when they are missing.
# The last line printed is the install prefix (include/, lib/, lib/cmake/).
#
#   GP_WEB_CACHE   cache root (default: ${XDG_CACHE_HOME:-$HOME/.cache}/gamepack-web)
#   GP_WEB_JOBS    parallel jobs for the builds (default: 8)
set -euo pipefail

# Bump when a build flag below changes, so a cache built with other flags is not reused.
recipe=1
jobs=${GP_WEB_JOBS:-8}
cache_root=${GP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gamepack-web}

log() { echo "web-deps: $*" >&2; }

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
apt_get() { "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# --- tools ---------------------------------------------------------------------------------
# tcl makes the SQLite amalgamation; libglm-dev is header-only and copied as it is;
# python3-fonttools cuts the page's fonts down (cmake/web_page.cmake).
packages=(emscripten chromium dpkg-dev node-acorn tcl libglm-dev xz-utils python3-fonttools)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
# Debian's emcc runs on the machine's node and finds acorn through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- source packages -----------------------------------------------------------------------
sources=(libsdl2 libsdl2-ttf libsdl2-image freetype box2d bullet sqlite3)

source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# Adds a deb-src entry for the Debian mirror this machine is configured with (the first plain
# Debian archive among its sources), unless source entries exist already.
add_deb_src() {
  local codename mirror list=/etc/apt/sources.list.d/gamepack-web-src.sources
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
      2>/dev/null |
    awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }
         /^deb[ \t]/ { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; break } }' |
    grep -E '/debian/?$' | head -n 1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  log "adding deb-src for $mirror $codename"
  "${sudo_cmd[@]}" tee "$list" >/dev/null <<EOF
Types: deb-src
URIs: $mirror
Suites: $codename ${codename}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt_get update -qq
}

if [ -z "$(source_version libsdl2)" ]; then
  add_deb_src
fi
versions="recipe $recipe"$'\n'"emscripten $(dpkg-query -W -f='${Version}' emscripten)"
versions+=$'\n'"glm $(dpkg-query -W -f='${Version}' libglm-dev)"
for s in "${sources[@]}"; do
  v=$(source_version "$s")
  if [ -z "$v" ]; then
    echo "web-deps: no source package $s (is a deb-src entry configured?)" >&2
    exit 1
  fi
  versions+=$'\n'"$s $v"
done
key=$(printf '%s\n' "$versions" | sha256sum | cut -c1-16)
dir=$cache_root/$key
prefix=$dir/prefix

mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  log "cached in $dir"
  echo "$prefix"
  exit 0
fi

log "building into $dir (once for these versions)"
printf '%s\n' "$versions" >&2
rm -rf "$dir/src" "$dir/build" "$prefix"
mkdir -p "$dir/src" "$dir/build" "$prefix"
cd "$dir/src"
for s in "${sources[@]}"; do
  v=$(printf '%s\n' "$versions" | awk -v s="$s" '$1 == s { print $2 }')
  apt-get source -qq --only-source "$s=$v" >&2
done
srcdir() { find "$dir/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n 1; }

cmake_build() { # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  log "$name"
  emcmake cmake -S "$src" -B "$dir/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/build/$name.log" 2>&1 ||
    { tail -n 40 "$dir/build/$name.log" >&2; exit 1; }
}
build_install() { # name [targets...]
  local name=$1
  shift
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$dir/build/$name" -j "$jobs" "${targets[@]}" >>"$dir/build/$name.log" 2>&1 ||
    { tail -n 40 "$dir/build/$name.log" >&2; exit 1; }
  if [ $# -eq 0 ]; then
    cmake --install "$dir/build/$name" >>"$dir/build/$name.log" 2>&1 ||
      { tail -n 40 "$dir/build/$name.log" >&2; exit 1; }
  fi
}

# SDL2: no ports in Debian's emscripten, so from source, static only.
cmake_build sdl2 "$(srcdir 'libsdl2-[0-9]*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_install sdl2

cmake_build freetype "$(srcdir 'freetype-*')" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build_install freetype

cmake_build sdl2_ttf "$(srcdir 'libsdl2-ttf-*')" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
build_install sdl2_ttf

# SDL2_image decodes the level pictures with its built-in PNG and JPEG readers (no libpng, no
# libjpeg); the other formats are off.
cmake_build sdl2_image "$(srcdir 'libsdl2-image-*')" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build_install sdl2_image

cmake_build box2d "$(srcdir 'box2d-*')" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
build_install box2d

# Bullet: only the three libraries the engine links; headers laid out as Debian's libbullet-dev
# does (include/bullet).
bullet_src=$(srcdir 'bullet-*')
cmake_build bullet "$bullet_src" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF
build_install bullet LinearMath BulletCollision BulletDynamics
mkdir -p "$prefix/include/bullet" "$prefix/lib"
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
for lib in LinearMath BulletCollision BulletDynamics; do
  cp "$(find "$dir/build/bullet" -name "lib$lib.a" | head -n 1)" "$prefix/lib/"
done

# SQLite: the amalgamation is made on this machine from Debian's source tree, then compiled.
log sqlite3
sqlite_src=$(srcdir 'sqlite3-*')
mkdir -p "$dir/build/sqlite3"
(cd "$dir/build/sqlite3" && "$sqlite_src/configure" --disable-tcl >sqlite3.log 2>&1 &&
  make -j "$jobs" sqlite3.c >>sqlite3.log 2>&1) || { tail -n 40 "$dir/build/sqlite3/sqlite3.log" >&2; exit 1; }
emcc -O2 -c "$dir/build/sqlite3/sqlite3.c" -o "$dir/build/sqlite3/sqlite3.o" \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$prefix/lib/libsqlite3.a" "$dir/build/sqlite3/sqlite3.o"
cp "$dir/build/sqlite3/sqlite3.h" "$prefix/include/"

# glm is header-only: the machine's copy (Debian's libglm-dev) serves both toolchains.
cp -r /usr/include/glm "$prefix/include/"

printf '%s\n' "$versions" >"$prefix/versions.txt"
rm -rf "$dir/build" "$dir/src"
touch "$prefix/.complete"
log "done: $prefix"
echo "$prefix"
