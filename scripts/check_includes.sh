#!/usr/bin/env bash
# Fails, naming file, line and include, when a folder includes a header of a
# layer it may not use: an include only points down the layers of
# docs/architecture.md (keep the table below in step with its table). The
# tests and benchmarks stand above every layer and are not checked here; no
# layer may include them, nor the asset generator in tools/.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
dirs=()
for d in files table_store catalogue engine shell readings spreads app web; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -gt 0 ] || { echo "no source folders under $root"; exit 1; }
found="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' \
  --include='*.cpp' --include='*.h' --include='*.hpp' "${dirs[@]}" | awk '
  BEGIN {
    # What each layer may include besides its own folder.
    may["files"] = ""
    may["table_store"] = "files"
    may["catalogue"] = "table_store files"
    may["engine"] = "files"
    may["engine/headless"] = "engine files"
    may["engine/sdl"] = "engine engine/headless files"
    may["engine/web"] = "engine files"
    may["shell"] = "engine catalogue table_store files"
    may["readings"] = "shell engine catalogue table_store files"
    may["spreads"] = "shell engine catalogue table_store files"
    may["app"] = "readings spreads shell engine engine/sdl engine/headless catalogue table_store files"
    may["web"] = "app readings spreads shell engine engine/sdl engine/headless engine/web catalogue table_store files"
    # Folders of the project an include may name; any other first folder is not ours.
    split("files table_store catalogue engine shell readings spreads app web tools tests bench", known, " ")
    for (i in known) ours[known[i]] = 1
  }
  # The layer of a path: engine/sdl/, engine/headless/ and engine/web/ are layers
  # of their own, the rest of engine/ is the engine.
  function layer(path) {
    if (path ~ /^engine\/(sdl|headless|web)\//) { split(path, p, "/"); return p[1] "/" p[2] }
    split(path, p, "/")
    return p[1]
  }
  {
    colon = index($0, ":"); file = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
    colon = index(rest, ":"); line = substr(rest, 1, colon - 1); text = substr(rest, colon + 1)
    included = text; sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
    split(included, first, "/")
    if (!(first[1] in ours)) next
    from = layer(file); to = layer(included)
    if (to == from) next
    n = split(may[from], allowed, " "); ok = 0
    for (i = 1; i <= n; ++i) if (allowed[i] == to) ok = 1
    if (!ok) {
      sub(/^[[:space:]]+/, "", text)
      printf "%s:%s: %s (%s may use: %s)\n", file, line, text, from, (may[from] == "" ? "nothing of ours" : may[from])
    }
  }')"
if [ -n "$found" ]; then
  echo "includes against the layers (docs/architecture.md):"
  echo "$found"
  exit 1
fi
echo "every include points down the layers"
