#!/usr/bin/env bash
# Set up, build and start the app in a window. Extra arguments go to the app.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)"
exec "$here/build/app/tarot" "$@"
