#!/bin/sh
# make install's tree: the build installed into a fresh prefix, then checked.
# Usage: installed_tree_test.sh BUILD_DIR SOURCE_DIR MAKE_OASYS_DOCUMENT
set -eu
build=$1 source=$2 maker=$3
top=$(mktemp -d "${TMPDIR:-/tmp}/tesk-install.XXXXXX")
trap 'rm -rf "$top"' EXIT
chmod a+rx "$top"
cmake --install "$build" --prefix "$top/prefix" >/dev/null
sh "$(dirname "$0")/installed_tree_checks.sh" "$top/prefix" "$source" "$maker"
