#!/bin/sh
# The Debian package: built from the build tree as make package builds it,
# holding only /usr, named tesk_<version>_<arch>.deb, depending on the libraries
# the programs link; unpacked into a scratch root, its /usr passes the checks of
# an installed tree.
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR MAKE_OASYS_DOCUMENT VERSION
set -eu
build=$1 source=$2 maker=$3 version=$4
top=$(mktemp -d "${TMPDIR:-/tmp}/tesk-package.XXXXXX")
trap 'rm -rf "$top"' EXIT
chmod a+rx "$top"
status=0
fail() { echo "FAIL: $*"; status=1; }

(cd "$build" && cpack -B "$top/packages" >"$top/cpack.log" 2>&1) || { cat "$top/cpack.log"; exit 1; }
package=$top/packages/tesk_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || { fail "no $(basename "$package"): $(ls "$top/packages")"; exit 1; }

[ "$(dpkg-deb -f "$package" Package)" = tesk ] || fail "the package is not named tesk"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$package" Depends)
# liblhasa is linked into the programs, so only the C library is named.
for library in libc6; do
    printf '%s\n' "$depends" | grep -qE "(^|, )$library( |,|$)" || fail "Depends does not name $library: $depends"
done
outside_usr=$(dpkg-deb -c "$package" | awk '{print $6}' | grep -vE '^\./(usr/.*)?$' || true)
[ -z "$outside_usr" ] || fail "files outside /usr: $outside_usr"
! dpkg-deb -c "$package" | grep -q '\./usr/local' || fail "files under /usr/local"

dpkg -x "$package" "$top/root"
chmod a+rx "$top/root"
sh "$(dirname "$0")/installed_tree_checks.sh" "$top/root/usr" "$source" "$maker" || status=1
exit $status
