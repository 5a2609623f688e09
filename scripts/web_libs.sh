#!/usr/bin/env bash
# Builds the C libraries of the browser build with emscripten from Debian's own
# source packages, into a prefix outside the clone:
#   ${XDG_CACHE_HOME:-~/.cache}/tarot-web/<key>/prefix
# The key is a hash of the pinned source versions, the compiler's version, the
# flags and the recipe's revision, so a change to any of them builds a new prefix
# beside the old one, and every build with the same inputs (a second run, CI on the same
# machine) reuses it. Prints the prefix on its last line.
#
# Needs: emscripten, dpkg-dev, libsimpleini-dev, cmake, make, pkg-config and deb-src lines for
# Debian (scripts/web.sh sets them up).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# The source packages, pinned: the same clone always builds the same libraries.
# libpng1.6 and zlib stay at bookworm's release versions because the mirror no
# longer serves the sources of their later security updates.
sources=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  libogg=1.3.5-3
  libvorbis=1.3.7-1
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2=2.26.5+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  libwebp=1.2.4-0.2+deb12u1
  nlohmann-json3=3.11.2-2
)
cflags="-O2"
# Bump when the recipe below changes what it builds.
recipe=4
jobs="${TAROT_WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tarot-web"
em_version="$(emcc --version | head -n 1)"
key="$( { printf '%s\n' "${sources[@]}" "$cflags" "$em_version" "$recipe"; } | sha256sum | cut -c1-16)"
out="$cache_root/$key"
prefix="$out/prefix"
if [ -f "$out/complete" ]; then
  echo "$prefix"
  exit 0
fi
# One build of a prefix at a time (two clones, or CI beside a person); the
# second waits, then finds it complete.
mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
flock 9
if [ -f "$out/complete" ]; then
  echo "$prefix"
  exit 0
fi

# --- emscripten's own cache ---------------------------------------------------------
# Debian ships it frozen and read-only; a writable copy lets emcc add the system
# libraries a link asks for. No port is ever used (every library is linked by
# its full path), so nothing is downloaded.
# shellcheck source=web_env.sh
source "$here/scripts/web_env.sh"

# --- sources -----------------------------------------------------------------------
src_root="$cache_root/src"
mkdir -p "$src_root"
fetch() {  # pkg=version -> the unpacked folder
  local spec="$1" pkg="${1%%=*}" ver="${1#*=}"
  local upstream="${ver#*:}"; upstream="${upstream%-*}"
  local dir="$src_root/$pkg-$ver"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -q "$spec" >fetch.log 2>&1) || { cat "$dir/fetch.log" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}
declare -A src
for s in "${sources[@]}"; do src[${s%%=*}]="$(fetch "$s")"; done

# --- build --------------------------------------------------------------------------
work="$cache_root/tmp-$key-$$"
rm -rf "$work" && mkdir -p "$work" "$prefix"/{lib/pkgconfig,include}
trap 'rm -rf "$work"' EXIT
export CFLAGS="$cflags" CXXFLAGS="$cflags"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""

cm() {  # name source-dir cmake-args...
  local name="$1" dir="$2"; shift 2
  local log="$work/$name.log"
  [ -f "$out/done-$name" ] && return 0
  echo "web libs: $name" >&2
  if ! { emcmake cmake -S "$dir" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
           -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
           -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" "$@" &&
         cmake --build "$work/$name" -j"$jobs" && cmake --install "$work/$name" && touch "$out/done-$name"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web libs: $name failed (log above)" >&2
    return 1
  fi
}

zlib() {
  [ -f "$out/done-zlib" ] && return 0
  echo "web libs: zlib" >&2
  # zlib's own configure: its CMake makes two targets that both write libz.a.
  cp -r "${src[zlib]}" "$work/zlib"
  (cd "$work/zlib" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a &&
     emmake make install && touch "$out/done-zlib") >"$work/zlib.log" 2>&1 || { tail -n 40 "$work/zlib.log" >&2; return 1; }
}

chain_png_freetype() {
  zlib
  cm libpng "${src[libpng1.6]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
  # The app's fonts are OpenType with CFF outlines: FreeType's other font
  # drivers and renderers (TrueType's bytecode, Type 1, bitmap fonts, SDF, SVG)
  # are left out of its module list, so the program links none of them.
  local ft="$work/freetype-src"
  rm -rf "$ft" && cp -r "${src[freetype]}" "$ft"
  cat >"$ft/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  cm freetype "$ft" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

chain_vorbis() {
  # CMake's type-size checks read the test program, which emcc splits into .js
  # and .wasm, so they find nothing: give libogg wasm32's sizes.
  local sizes=() t
  for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
    sizes+=("-DHAVE_${t%:*}_SIZE=TRUE" "-D${t%:*}_SIZE=${t#*:}")
  done
  cm libogg "${src[libogg]}" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
  cm libvorbis "${src[libvorbis]}" -DOGG_LIBRARY="$prefix/lib/libogg.a" -DOGG_INCLUDE_DIR="$prefix/include"
}

sdl() {
  # SDL's renderer asks the GPU whether the framebuffer is complete each time
  # it draws into a texture: in a browser a synchronous round trip, every
  # frame, for an answer WebGL's RGBA textures always make "yes". The copy
  # built here leaves that question out; the cached sources stay as they are.
  local dir="$work/sdl2-src" gles2=src/render/opengles2/SDL_render_gles2.c
  rm -rf "$dir" && cp -r "${src[libsdl2]}" "$dir"
  perl -0pi -e 's|(        /\* Check FBO status \*/\n)(        status = data->glCheckFramebufferStatus.*?\n        }\n)|$1#ifndef __EMSCRIPTEN__\n$2#endif\n|s' "$dir/$gles2"
  grep -q '^#ifndef __EMSCRIPTEN__$' "$dir/$gles2" || { echo "web libs: SDL's framebuffer check not found" >&2; return 1; }
  # Sound goes through the page (Web Audio) and the app reads no joystick,
  # haptics, sensor or battery: none of it is built into the program.
  cm sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_AUDIO=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF
}

webp() {
  # The decoder only, single-threaded (the browser build has no threads) and
  # without SIMD, which the browsers' baseline WebAssembly lacks.
  cm libwebp "${src[libwebp]}" -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
    -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
    -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBP_JS=OFF
}

headers() {
  cm json "${src[nlohmann-json3]}" -DJSON_BuildTests=OFF -DJSON_Install=ON
  # The INI reader is header-only: Debian's libsimpleini-dev gives it whole
  # (its source tarball is gone from the mirror), and it needs no compiling.
  install -m 644 /usr/include/SimpleIni.h "$prefix/include/"
}

# SDL's configure checks take minutes and need nothing else: run it beside the rest.
pids=()
sdl & pids+=($!)
chain_png_freetype & pids+=($!)
chain_vorbis & pids+=($!)
headers & pids+=($!)
webp & pids+=($!)
for p in "${pids[@]}"; do wait "$p"; done

# The static builds of the SDL add-ons leave out their .pc files (written below).
sdl_addon() {  # name source-dir cmake-args...
  cm "$@" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF
}
pids=()
sdl_addon sdl2_ttf "${src[libsdl2-ttf]}" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" & pids+=($!)
sdl_addon sdl2_mixer "${src[libsdl2-mixer]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
  -DVorbis_vorbisfile_LIBRARY="$prefix/lib/libvorbisfile.a" -DVorbis_vorbisfile_INCLUDE_PATH="$prefix/include" \
  -DOgg_LIBRARY="$prefix/lib/libogg.a" -DOgg_INCLUDE_PATH="$prefix/include" & pids+=($!)
# The app's pictures are PNG and WebP: no other format is built in.
sdl_addon sdl2_image "${src[libsdl2-image]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=ON -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -Dwebp_LIBRARY="$prefix/lib/libwebp.a" -Dwebp_INCLUDE_PATH="$prefix/include" & pids+=($!)
for p in "${pids[@]}"; do wait "$p"; done

pc() {  # name version requires libs
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 (static, emscripten)
Version: $2
Requires: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir}/SDL2
EOF
}
# Each names the static libraries under it itself: a static link needs them all.
pc SDL2_ttf 2.20.1 sdl2 "-lSDL2_ttf -lfreetype -lz"
pc SDL2_mixer 2.6.2 sdl2 "-lSDL2_mixer -lvorbisfile -lvorbis -logg"
pc SDL2_image 2.6.3 sdl2 "-lSDL2_image -lwebp -lpng16 -lz"
printf '%s\n' "${sources[@]}" >"$out/sources"
touch "$out/complete"
echo "$prefix"
