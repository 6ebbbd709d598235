#!/bin/sh
# The Debian package: built from the build tree as make package builds it,
# holding /usr and its configuration file /etc/tesk/tesk.DEF, named
# tesk_<version>_<arch>.deb, depending on the libraries the programs link;
# lintian finds nothing in it, not even at its informational and pedantic
# levels, and every program passes hardening-check (each where it is installed:
# scripts/install-deps package installs both); unpacked into a scratch root,
# its /usr passes the checks of an installed tree.
# A build that is not hardened (the sanitizer and Debug builds) makes a package
# that is not shipped: lintian and hardening-check are left to the release build.
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR MAKE_OASYS_DOCUMENT VERSION HARDENED
set -eu
build=$1 source=$2 maker=$3 version=$4 hardened=$5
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
outside_usr=$(dpkg-deb -c "$package" | awk '{print $6}' | grep -vE '^\./(usr/.*|etc/|etc/tesk/|etc/tesk/tesk\.DEF)?$' || true)
[ -z "$outside_usr" ] || fail "files outside /usr and /etc/tesk/tesk.DEF: $outside_usr"
! dpkg-deb -c "$package" | grep -q '\./usr/local' || fail "files under /usr/local"
mkdir "$top/control"
dpkg-deb -e "$package" "$top/control"
[ "$(cat "$top/control/conffiles" 2>/dev/null)" = /etc/tesk/tesk.DEF ] || fail "/etc/tesk/tesk.DEF is not a conffile"
dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/tesk/changelog.gz | gzip -dc | head -n 1 |
    grep -q "^tesk ($version) " || fail "the changelog's last entry is not version $version"

if [ "$hardened" != ON ]; then
    echo "not a hardened build: lintian and hardening-check not run"
elif command -v lintian >/dev/null; then
    # Run as root, lintian says so on standard error; its findings go to standard output.
    findings=$(lintian --display-info --pedantic --tag-display-limit 0 "$package" 2>/dev/null) || fail "lintian failed"
    [ -z "$findings" ] || fail "lintian: $findings"
else
    echo "lintian is not installed: not run"
fi

dpkg -x "$package" "$top/root"
chmod a+rx "$top/root"
if [ "$hardened" != ON ]; then
    :
elif command -v hardening-check >/dev/null; then
    for program in "$top"/root/usr/bin/* "$top"/root/usr/libexec/tesk/*; do
        [ "$(head -c 4 "$program" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
        # Control flow protection needs every object linked in, the static C++
        # runtime's too, built for it: Debian's is not.
        hardening-check --quiet --nocfprotection "$program" >"$top/hardening.txt" 2>&1 ||
            fail "hardening-check: $(cat "$top/hardening.txt")"
    done
else
    echo "hardening-check is not installed: not run"
fi
sh "$(dirname "$0")/installed_tree_checks.sh" "$top/root/usr" "$source" "$maker" || status=1
exit $status
