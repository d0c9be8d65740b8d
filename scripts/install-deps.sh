#!/usr/bin/env bash
# Installs the Debian 12 packages (scripts/debian-packages.txt) needed to
# build, run and test Folian.  Runs apt-get only when something is missing,
# or always with --all; uses sudo when not root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
read -r -a packages <<< "$(tr '\n' ' ' < "$root/scripts/debian-packages.txt")"

missing=()
if [ "${1:-}" = "--all" ]; then
  missing=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
  done
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
