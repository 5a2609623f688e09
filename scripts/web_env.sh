# Sourced by the web scripts: points Debian's emscripten at a writable copy of
# its cache, through a config file of our own, and sets what its tools need.
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tarot-web"
em_dir="$cache_root/emscripten-$(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"\n ')"
if [ ! -f "$em_dir/config" ]; then
  rm -rf "$em_dir" && mkdir -p "$em_dir/ports"
  # Folders of our own holding links to Debian's files (the libraries are most of
  # its 750 MB): emcc only adds files to its cache, never rewrites one it has.
  mkdir -p "$em_dir/cache"
  cp -rs /usr/share/emscripten/cache/. "$em_dir/cache/"
  # The lock and the stamps are written to: real files of our own.
  find "$em_dir/cache" -maxdepth 1 -type l -exec sh -c 'cp --remove-destination "$(readlink "$1")" "$1"' _ {} \;
  # emcc puts its bundled SDL 1 headers on every include path, ahead of ours;
  # the app uses SDL2 from the library prefix only.
  rm -rf "$em_dir/cache/sysroot/include/SDL"
  # Debian's own settings, then ours: a cache emcc may add to, and ports kept
  # in a folder of our own (none is used; every library is linked by path).
  { grep -v '^FROZEN_CACHE' /usr/share/emscripten/.emscripten
    echo "FROZEN_CACHE = False"
    echo "CACHE = '$em_dir/cache'"
    echo "PORTS = '$em_dir/ports'"
  } >"$em_dir/config.tmp"
  mv "$em_dir/config.tmp" "$em_dir/config"
fi
export EM_CONFIG="$em_dir/config"
export EM_CACHE="$em_dir/cache"
# Debian's emcc finds acorn (for -O2 links) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
