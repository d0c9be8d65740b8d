#!/usr/bin/env bash
# Installs what is missing, builds the normal tree and makes the Debian
# package from it; prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" release | tail -n 1)
cpack --config "$dir/CPackConfig.cmake" -B "$dir/package" >/dev/null
ls "$dir"/package/folian_*.deb
