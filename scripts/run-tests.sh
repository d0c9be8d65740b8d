#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer trees and runs
# every test in both (fuzz targets run for a bounded time in the second).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
status=0
for kind in release sanitize; do
  dir=$("$root/scripts/build.sh" "$kind" | tail -n 1)
  echo "== tests ($kind)"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=1
done
exit $status
