#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the game and the tests need.
# Safe to run again: it installs only what is missing.
#
#   ./scripts/install-deps.sh        the desktop build and its tests
#   ./scripts/install-deps.sh web    also the web build (Emscripten; tcl, which generates
#                                    SQLite's single-file source; dpkg-dev for apt-get source;
#                                    hb-subset, which cuts the CJK fonts down for the page),
#                                    headless Chromium and the pinned puppeteer-core that
#                                    drives it in the browser test (tests/web/package-lock.json)
#
# Both also install the coin list's flag artwork (the MIT-licensed flag-icons SVG set, pinned
# by tools/flags/package-lock.json) for the build to render with rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev
  libbullet-dev libglm-dev rapidjson-dev libsqlite3-dev
  libsdl2-dev libopenal-dev libcurl4-openssl-dev
  libfreetype-dev libharfbuzz-dev libicu-dev fonts-noto-core
  libfribidi-dev libunibreak-dev libfontconfig-dev fonts-noto-cjk
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth libepoxy-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  librsvg2-bin
  libimgui-dev libstb-dev
)
# Debian's nodejs comes without npm; a node that brings its own npm needs no package.
command -v npm >/dev/null || packages+=(npm)
web=0
if [ "${1:-}" = web ]; then
  web=1
  packages+=(emscripten tcl dpkg-dev chromium libharfbuzz-bin)
fi

# The flag artwork, exactly as the lock file pins it (a copy of the lock file inside
# node_modules marks an install that is current).
install_flag_art() {
  if ! cmp -s tools/flags/package-lock.json tools/flags/node_modules/.installed-lock.json; then
    echo "installing the flag artwork (tools/flags)"
    (cd tools/flags && npm ci --no-audit --no-fund --loglevel=error)
    cp tools/flags/package-lock.json tools/flags/node_modules/.installed-lock.json
  fi
}

# The browser test's node modules, exactly as the lock file pins them (a copy of the lock
# file inside node_modules marks an install that is current).
install_node_modules() {
  [ $web = 1 ] || return 0
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock.json; then
    echo "installing the browser test's node modules (tests/web)"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json tests/web/node_modules/.installed-lock.json
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then install_flag_art; install_node_modules; exit 0; fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_flag_art
install_node_modules
