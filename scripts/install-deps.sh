#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the game and the tests need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev
  libbullet-dev libglm-dev rapidjson-dev libsqlite3-dev
  libsdl2-dev libopenal-dev libcurl4-openssl-dev
  libfreetype-dev libharfbuzz-dev libicu-dev fonts-noto-core
  libfribidi-dev libunibreak-dev libfontconfig-dev fonts-noto-cjk
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth libepoxy-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
