#!/bin/sh
# make demo without a terminal: it converts the sample, prints its text as UTF-8
# and ends by naming the .LOD file it left, which holds that text.
# Usage: demo_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1 build=$2
out=$(mktemp "${TMPDIR:-/tmp}/tesk-demo.XXXXXX")
trap 'rm -f "$out"' EXIT
"$source/scripts/demo" "$build" </dev/null >"$out" 2>&1 || { cat "$out"; echo "FAIL: the demo failed"; exit 1; }
lod=$(tail -n 1 "$out" | sed -n 's/^The converted text is in \(.*\) (Shift-JIS, CR LF)\.$/\1/p')
[ -n "$lod" ] || { cat "$out"; echo "FAIL: the demo does not say where sample.LOD is"; exit 1; }
[ "$lod" = "$(cd "$build" && pwd)/demo/sample.LOD" ] || { echo "FAIL: the demo names $lod"; exit 1; }
iconv -f CP932 -t UTF-8 "$lod" | grep -qF "$(sed -n 's/^title "\(.*\)"$/\1/p' "$source/samples/sample.description" | head -n 1)" ||
    { echo "FAIL: $lod does not hold the sample's title"; exit 1; }
