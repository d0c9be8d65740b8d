#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.  Without
# arguments it opens the tutorial catalogue on a first run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" release | tail -n 1)
exec "$dir/editor/Folian" "$@"
