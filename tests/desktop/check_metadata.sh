#!/usr/bin/env bash
# The desktop entries, the AppStream metadata and the MIME types validate and
# name each other consistently.
# Usage: check_metadata.sh SOURCE_DESKTOP_DIR BUILD_DESKTOP_DIR VERSION
set -euo pipefail
src=$1 built=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$src"/*.desktop
appstreamcli validate --no-net "$built"/*.metainfo.xml

# The MIME description compiles, and maps both extensions to our types.
mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
mkdir -p "$mime/packages"
cp "$src/folian-mime.xml" "$mime/packages/folian.xml"
update-mime-database "$mime"
grep -qx '50:application/x-folian-catalogue:\*.fln' "$mime/globs2" || fail "*.fln is not a catalogue"
grep -qx '50:application/x-folian-compressed-catalogue:\*.flz' "$mime/globs2" || fail "*.flz is not a compressed catalogue"

for entry in "$src"/*.desktop; do
  id=$(basename "$entry" .desktop)
  # Each program opens both kinds of catalogue, and each type has its icon.
  for type in application/x-folian-catalogue application/x-folian-compressed-catalogue; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "$id does not open $type"
    [ -f "$mime/${type}.xml" ] || fail "$type is not declared"
    [ -f "$src/icons/${type/\//-}.svg" ] || fail "$type has no icon"
  done
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$src/icons/$icon.svg" ] || fail "$id names the missing icon $icon"
  # The metadata launches this entry and lists the current version first.
  info="$built/$id.metainfo.xml"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$info" || fail "$info does not launch $id.desktop"
  first=$(grep -o '<release version="[^"]*"' "$info" | head -n 1)
  [ "$first" = "<release version=\"$version\"" ] || fail "$info: newest release is not $version ($first)"
done
echo "metadata ok"
