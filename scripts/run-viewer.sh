#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it.  Without
# arguments it opens the tutorial catalogue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" release | tail -n 1)
if [ $# -eq 0 ]; then
  cmake --build "$dir" --target folian_tutorial >/dev/null
  set -- "$dir/editor/Tutorial.flz"
fi
exec "$dir/viewer/FLViewer" "$@"
