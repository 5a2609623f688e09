#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Safe to run again: apt skips what is already there. Extra package names given
# as arguments are installed too (the browser build's tools).
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libsimpleini-dev nlohmann-json3-dev libcairo2-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev desktop-file-utils
  fonts-ebgaramond python3-fonttools fonts-lato fonts-linuxlibertine libfreetype-dev libpng-dev libwebp-dev libogg-dev
  xvfb xauth xdotool imagemagick openbox
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
