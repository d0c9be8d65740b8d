#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its fields and dependencies,
# unpacks it into a scratch root and starts the programs there.
# Usage: check_deb.sh BUILD_DIR WORK_DIR VERSION WITH_VIEWER(0|1)
set -euo pipefail
build=$1 work=$2 version=$3 viewer=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/folian_"$version"_*.deb)
[ -f "$deb" ] || fail "no package folian_${version}_*.deb"

[ "$(dpkg-deb -f "$deb" Package)" = folian ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
# Found by shlibdeps from the programs' libraries, plus the named ones.
for lib in libc6 libqt6widgets6 libqt6multimedia6 libsqlite3-0 libsodium23 zlib1g libespeak-ng1 libhunspell-1.7-0 libqt6svg6 breeze-icon-theme; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
for p in folian folian-cli; do
  [ -x "$root/usr/bin/$p" ] || fail "$p is not in the package"
  file -b "$root/usr/bin/$p" | grep -q ', stripped' || fail "$p is not stripped"
done
[ "$(LD_BIND_NOW=1 "$root/usr/bin/folian" --version)" = "Folian $version" ] || fail "folian --version"
[ "$(LD_BIND_NOW=1 "$root/usr/bin/folian-cli" --version)" = "folian-cli $version" ] || fail "folian-cli --version"
if [ "$viewer" = 1 ]; then
  LD_BIND_NOW=1 "$root/usr/bin/flviewer" --version | grep -q "$version" || fail "flviewer --version"
fi
[ -f "$root/usr/share/folian/Tutorial.flz" ] || fail "the tutorial is not in the package"
[ -f "$root/usr/share/mime/packages/folian.xml" ] || fail "the MIME types are not in the package"
echo "package ok: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
