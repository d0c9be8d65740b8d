#!/usr/bin/env bash
# Installs the build tree into a staging folder and checks the layout: the
# programs under their command names, stripped of nothing they need, with
# their data, desktop entries, metadata, MIME types, icons and manual pages.
# Usage: check_install.sh BUILD_DIR STAGING_DIR VERSION WITH_VIEWER(0|1)
set -euo pipefail
build=$1 stage=$2 version=$3 viewer=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$stage"
cmake --install "$build" --prefix "$stage/usr" >/dev/null
cd "$stage/usr"

expect=(
  bin/folian bin/folian-cli
  share/folian/Tutorial.flz
  share/applications/org.haldor.Folian.desktop
  share/metainfo/org.haldor.Folian.metainfo.xml
  share/mime/packages/folian.xml
  share/icons/hicolor/scalable/apps/folian.svg
  share/icons/hicolor/scalable/mimetypes/application-x-folian-catalogue.svg
  share/icons/hicolor/scalable/mimetypes/application-x-folian-compressed-catalogue.svg
  share/man/man1/folian.1.gz share/man/man1/folian-cli.1.gz
  share/doc/folian/README.md
)
viewer_files=(
  bin/flviewer
  share/applications/org.haldor.FLViewer.desktop
  share/metainfo/org.haldor.FLViewer.metainfo.xml
  share/icons/hicolor/scalable/apps/flviewer.svg
  share/man/man1/flviewer.1.gz
)
for f in "${expect[@]}"; do [ -f "$f" ] || fail "$f is not installed"; done
for f in "${viewer_files[@]}"; do
  if [ "$viewer" = 1 ]; then [ -f "$f" ] || fail "$f is not installed"
  else [ ! -e "$f" ] || fail "$f is installed without the viewer"; fi
done
# Commands are lower case only; the build tree's names stay behind.
[ ! -e bin/Folian ] && [ ! -e bin/FLViewer ] || fail "a program is installed under its build name"
for p in bin/*; do [ -x "$p" ] || fail "$p is not executable"; done

# Every language file and the template of the sources are installed with the
# program data, in its "Languages" folder.
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
for lng in "$src"/languages/Languages/*.lng "$src"/languages/Languages/*.trn; do
  [ -e "$lng" ] || fail "no language files in the sources"
  [ -f "share/folian/Languages/$(basename "$lng")" ] || fail "$(basename "$lng") is not installed"
done

# The installed programs start and report the version.
[ "$(bin/folian --version)" = "Folian $version" ] || fail "folian --version: $(bin/folian --version)"
[ "$(bin/folian-cli --version)" = "folian-cli $version" ] || fail "folian-cli --version"
# ... and the command-line program works on the installed tutorial.
bin/folian-cli check share/folian/Tutorial.flz >/dev/null || fail "the installed tutorial does not check"

# Manual pages: named for the command, with the switches and the verbs.
zcat share/man/man1/folian.1.gz | grep -q '^folian \\- ' || fail "folian.1 has no NAME line"
zcat share/man/man1/folian.1.gz | grep -q 'nocat' || fail "folian.1 lacks the switches"
zcat share/man/man1/folian-cli.1.gz | grep -q 'unpack' || fail "folian-cli.1 lacks the verbs"

# What was installed validates where it lies.
desktop-file-validate share/applications/*.desktop
appstreamcli validate --no-net share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$stage"   # each entry and its metadata together
update-mime-database share/mime
grep -q 'application/x-folian-catalogue:\*.fln' share/mime/globs2 || fail "the MIME database lacks *.fln"
echo "install layout ok"
