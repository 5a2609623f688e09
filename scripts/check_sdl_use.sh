#!/usr/bin/env bash
# Fails, listing the lines, when code above engine/ includes an SDL header or
# links an SDL package directly; those go through engine/sdl/ instead.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
dirs=()
for d in app shell readings spreads catalogue tests bench; do [ -d "$d" ] && dirs+=("$d"); done
found="$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](SDL2/)?SDL|pkg_check_modules\(.*(sdl2|SDL2)|SDL_[A-Za-z]+\(' \
  --include='*.cpp' --include='*.h' --include='*.hpp' --include='CMakeLists.txt' --include='*.cmake' \
  "${dirs[@]}" || true)"
if [ -n "$found" ]; then
  echo "SDL used above engine/ (use engine/sdl/ instead):"
  echo "$found"
  exit 1
fi
echo "no SDL above engine/"
