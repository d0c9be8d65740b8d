#!/usr/bin/env bash
# A longer fuzzing run of the RTF reader than the test suite's 20 seconds.
# Usage: scripts/fuzz-soak.sh [minutes]   (default 30)
# Builds the sanitizer tree, seeds from the fixtures and the shared corpus
# files under 64 KB, keeps what it finds in build-sanitize/.../fuzz-rtfreader
# and prints executions per second at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
dir=$("$root/scripts/build.sh" sanitize | tail -n 1)
found="$dir/tests/descriptions/fuzz-rtfreader"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
cp "$root"/tests/descriptions/rtf/*.rtf "$seeds"/
for shared in "$root/../shared/rtf-corpus" "$root/../../shared/rtf-corpus"; do
  if [ -d "$shared" ]; then
    find "$shared" -name '*.rtf' -size -64k -exec cp --backup=numbered {} "$seeds"/ \;
    break
  fi
done
mkdir -p "$found"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
FOLIAN_FUZZ_ROUNDTRIP=1 "$dir/tests/descriptions/fuzz_rtfreader" -max_total_time=$((minutes * 60)) -rss_limit_mb=2048 -timeout=10 \
  -max_len=65536 -dict="$root/tests/descriptions/rtf.dict" -print_final_stats=1 "$found" "$seeds" 2>&1 |
  tee "$dir/fuzz-soak.log" | grep -E '^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY)' || true
grep -q 'ERROR' "$dir/fuzz-soak.log" && exit 1 || exit 0
