#!/usr/bin/env bash
# scripts/check_includes.sh on a made-up tree: includes down the layers pass;
# each include against them fails, named by file, line and include.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{files,table_store,engine/sdl,shell,spreads,app}

printf '#include <string>\n#include "files/whole_file.h"\n' > "$tree/table_store/store.cpp"
printf '#include "engine/headless/recording_ads.h"\n#include "engine/sdl/desktop.h"\n' > "$tree/engine/sdl/platform.cpp"
printf '#include "catalogue/catalogue.h"\n#include "engine/game.h"\n' > "$tree/shell/shell.cpp"
printf '#include "engine/sdl/sdl_platform.h"\n#include "spreads/spreads.h"\n' > "$tree/app/launch.cpp"
if ! out="$("$check" "$tree")"; then
  echo "includes down the layers were refused:"
  echo "$out"
  exit 1
fi

# file, its contents, and the line the check must print for it
bad=(
  "files/whole_file.cpp" '#include "table_store/table_store.h"' 'files/whole_file.cpp:1: #include "table_store/table_store.h"'
  "engine/game.cpp" '#include <vector>\n\n#include "shell/app.h"' 'engine/game.cpp:3: #include "shell/app.h"'
  "engine/script.h" '#include "engine/sdl/sdl_renderer.h"' 'engine/script.h:1: #include "engine/sdl/sdl_renderer.h"'
  "shell/texts.cpp" '#include "engine/sdl/sdl_platform.h"' 'shell/texts.cpp:1: #include "engine/sdl/sdl_platform.h"'
  "spreads/popup.cpp" '#include "readings/readings.h"' 'spreads/popup.cpp:1: #include "readings/readings.h"'
  "app/install.cpp" '#include "tests/support/app_harness.h"' 'app/install.cpp:1: #include "tests/support/app_harness.h"'
)
for ((i = 0; i < ${#bad[@]}; i += 3)); do
  printf '%b\n' "${bad[i + 1]}" > "$tree/${bad[i]}"
  if out="$("$check" "$tree")"; then
    echo "${bad[i]}: an include against the layers passed"
    exit 1
  fi
  if ! grep -qF "${bad[i + 2]}" <<<"$out"; then
    echo "${bad[i]}: the check did not name it as '${bad[i + 2]}':"
    echo "$out"
    exit 1
  fi
  rm "$tree/${bad[i]}"
done
echo "the include check passes downward includes and names each one against the layers"
