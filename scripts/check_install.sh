#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install` does for a
# person, and checks that the installed program finds its own assets there and
# that the desktop finds its entry and icon.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tarot share/tarot/assets/manifest.json share/applications/tarot.desktop \
         share/icons/hicolor/256x256/apps/tarot.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Icon=tarot$' "$prefix/share/applications/tarot.desktop"
# Run from elsewhere, so that only the install location can hold the assets.
state="$(cd / && printf 'frames 70\nstate -\n' | "$prefix/bin/tarot" --headless --script -)"
case "$state" in
  *'"room":"rm_main"'*) echo "installed program runs from $prefix" ;;
  *) echo "installed program did not reach the main menu: $state"; exit 1 ;;
esac
