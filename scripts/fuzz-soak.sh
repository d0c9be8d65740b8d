#!/usr/bin/env bash
# A longer fuzzing run of the RTF reader than the test suite's 20 seconds.
# Usage: scripts/fuzz-soak.sh [minutes]   (default 30)
# Builds the sanitizer tree, seeds from the fixtures and the shared corpus
# files under 64 KB, minimises them with what earlier runs found into
# build-sanitize/.../fuzz-rtfreader (inputs up to 4 KB), fuzzes from there
# (checking that the text survives writing and reading again) and prints
# executions per second at the end.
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
fuzzer="$dir/tests/descriptions/fuzz_rtfreader"
minimised="$found.minimised"
rm -rf "$minimised"
mkdir -p "$minimised"
# What was found is replaced only by a minimised corpus that holds inputs.
if "$fuzzer" -merge=1 -max_len=4096 -rss_limit_mb=2048 -timeout=10 "$minimised" "$found" "$seeds" >/dev/null 2>&1 \
  && [ -n "$(ls -A "$minimised")" ]; then
  rm -rf "$found"
  mv "$minimised" "$found"
else
  rm -rf "$minimised"
  cp "$seeds"/* "$found"/
fi
echo "minimised corpus: $(find "$found" -type f | wc -l) inputs"
FOLIAN_FUZZ_ROUNDTRIP=1 "$fuzzer" -max_total_time=$((minutes * 60)) -rss_limit_mb=2048 -timeout=10 \
  -max_len=4096 -dict="$root/tests/descriptions/rtf.dict" -print_final_stats=1 "$found" 2>&1 |
  tee "$dir/fuzz-soak.log" | grep -E '^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY)' || true
grep -q 'ERROR' "$dir/fuzz-soak.log" && exit 1 || exit 0
