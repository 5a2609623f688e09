#!/usr/bin/env bash
# The app in a browser.
#   scripts/web.sh                 build it into build-web/site, a folder any static
#                                  web server can serve
#   scripts/web.sh serve [--lan] [--port N]
#                                  serve that folder on http://127.0.0.1:8000/, or
#                                  with --lan on this machine's network address, so
#                                  that a phone on the same network can open it
#   scripts/web.sh test            build, then every tests/web/*_test.py in headless Chromium
#
# Everything it needs comes from Debian: emscripten and the tools as packages,
# the C libraries as Debian's source packages (apt-get source), built once into
# a cache outside the clone (see scripts/web_libs.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${TAROT_WEB_DIR:-$here/build-web}"
site="$out/site"
# The desktop build that supplies cards_embed, the assets and the headless
# program; CI points this at the build its tests already made.
host="${TAROT_WEB_HOST:-$out/host}"
jobs="${TAROT_WEB_JOBS:-$(nproc)}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_env=(env DEBIAN_FRONTEND=noninteractive)

# apt-get source needs deb-src lines: the same archives, suites and keys as the
# machine's own deb lines, in a file of our own beside them.
source_lines() {
  local file=/etc/apt/sources.list.d/tarot-web-src.sources
  if grep -rqsE '^Types:.*deb-src|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    return 0
  fi
  local tmp
  tmp="$(mktemp)"
  shopt -s nullglob
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    # deb822 stanzas of Debian's archives, with deb-src for deb.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /debian/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    # One-line entries: "deb [options] URI suite components" gets its deb-src twin.
    if [ -f "$f" ]; then sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f" >>"$tmp.list"; fi
  done
  if [ -s "$tmp" ]; then
    "${sudo_cmd[@]}" install -m 644 "$tmp" "$file"
  fi
  if [ -s "$tmp.list" ]; then
    "${sudo_cmd[@]}" install -m 644 "$tmp.list" /etc/apt/sources.list.d/tarot-web-src.list
  fi
  if [ ! -s "$tmp" ] && [ ! -s "$tmp.list" ]; then
    rm -f "$tmp" "$tmp.list"
    echo "web: no Debian deb lines found to mirror as deb-src" >&2
    exit 1
  fi
  rm -f "$tmp" "$tmp.list"
  echo "web: added deb-src lines for Debian's archives"
  "${sudo_cmd[@]}" "${apt_env[@]}" apt-get update -qq
}

# The site folder from the host's assets and the program: web/pack.py, with the
# Python the host build found fontTools in (the fonts are cut down with it).
pack() {
  local py
  py="$(sed -n 's/^TAROT_FONT_PYTHON:FILEPATH=//p' "$host/CMakeCache.txt")"
  "${py:-/usr/bin/python3}" "$here/web/pack.py" --assets "$host/assets" --catalogue "$here/catalogue" \
    --wasm "$out/wasm/web" --page "$here/web/page" --icons "$out/icons" --out "$1" --jobs "$jobs"
}

# The same inputs give the same bytes: the book face's lining figures made
# again, and the site packed again, equal what the build made.
same_again() {
  local py
  py="$(sed -n 's/^TAROT_FONT_PYTHON:FILEPATH=//p' "$host/CMakeCache.txt")"
  "${py:-/usr/bin/python3}" "$here/tools/fonts/lining_figures.py" \
    /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf "$out/lining-again.otf"
  pack "$out/site.again" >/dev/null
  if cmp -s "$out/lining-again.otf" "$host/fonts/EBGaramond12-Lining.otf" && diff -r -q "$site" "$out/site.again"; then
    echo "ok   a second build of the same inputs gives the same bytes"
    rm -rf "$out/site.again" "$out/lining-again.otf"
  else
    echo "FAIL a second build of the same inputs gives different bytes (see $out/site.again)"
    return 1
  fi
}

build() {
  local t0=$SECONDS
  "$here/scripts/setup.sh" emscripten dpkg-dev python3 nodejs webp brotli
  source_lines

  local prefix
  prefix="$("$here/scripts/web_libs.sh" | tail -n 1)"
  echo "web: libraries in $prefix"

  # The host half: the card-text compiler, the assets and the icons.
  if [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$host" -DCMAKE_BUILD_TYPE=Release -DTAROT_TESTS=OFF -DTAROT_BENCH=OFF >/dev/null
  fi
  cmake --build "$host" --target assets cards_embed asset_gen -j"$jobs"
  "$host/tools/asset_gen" --web-icons "$out/icons"

  # The browser half.
  # shellcheck source=web_env.sh
  source "$here/scripts/web_env.sh"
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
  # CMake keeps what pkg-config found: a new library prefix needs a new configuration.
  if [ "$(cat "$out/wasm/.prefix" 2>/dev/null)" != "$prefix" ]; then rm -rf "$out/wasm"; fi
  mkdir -p "$out/wasm" && echo "$prefix" >"$out/wasm/.prefix"
  emcmake cmake -S "$here" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DTAROT_TESTS=OFF -DTAROT_BENCH=OFF \
    -DTAROT_HOST_BUILD="$host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
  cmake --build "$out/wasm" --target tarot_web -j"$jobs"

  # The folder to serve: the page, the program, the assets packed for the
  # browser, each file's version in the addresses that name it.
  pack "$site.tmp"
  rm -rf "$site" && mv "$site.tmp" "$site"
  echo "web: built $site in $((SECONDS - t0)) s"
}

serve() {
  local bind=127.0.0.1 port=8000
  while [ $# -gt 0 ]; do
    case "$1" in
      --lan) bind=lan ;;
      --port) port="${2:?--port needs a number}"; shift ;;
      *) echo "usage: scripts/web.sh serve [--lan] [--port N]" >&2; exit 2 ;;
    esac
    shift
  done
  [ -f "$site/index.html" ] || { echo "web: nothing built yet; run scripts/web.sh first" >&2; exit 2; }
  exec python3 "$here/scripts/web_serve.py" --dir "$site" --bind "$bind" --port "$port"
}

run_tests() {
  build
  cmake --build "$host" --target tarot -j"$jobs"
  "$here/scripts/setup.sh" chromium
  # Every tests/web/*_test.py takes the same arguments and writes into a folder
  # of its own; one failing does not hide the others. They run on the Python
  # that has fontTools (the fonts' test reads them).
  local t name py status=0
  py="$(sed -n 's/^TAROT_FONT_PYTHON:FILEPATH=//p' "$host/CMakeCache.txt")"
  same_again || status=1
  for t in "$here"/tests/web/*_test.py; do
    name="$(basename "$t" .py)"
    echo "web: $name"
    "${py:-python3}" "$t" --site "$site" --tarot "$host/app/tarot" --assets "$host/assets" \
      --out "$out/test/$name" || status=1
  done
  return "$status"
}

case "${1:-build}" in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) run_tests ;;
  *) echo "usage: scripts/web.sh [build | serve [--lan] [--port N] | test]" >&2; exit 2 ;;
esac
