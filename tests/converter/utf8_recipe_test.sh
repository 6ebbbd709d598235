#!/bin/sh
# The README's command that turns a folder of documents into UTF-8 text files,
# run as it stands on a folder that holds a letter with the characters CP932
# reads otherwise than SHIFT_JIS, a damaged document, a file that is no document
# and one more document after them: each text file is compared byte for byte.
# Usage: utf8_recipe_test.sh BUILD_DIR SOURCE_DIR MAKE_OASYS_DOCUMENT
set -eu
build=$1 source=$2 maker=$3
data=$source/tests/data/utf8-recipe
top=$(mktemp -d "${TMPDIR:-/tmp}/tesk-recipe.XXXXXX")
trap 'rm -rf "$top"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

recipe=$(sed -n 's/^    \(tesk-export .*\)$/\1/p' "$source/README.md")
[ -n "$recipe" ] && [ "$(printf '%s\n' "$recipe" | wc -l)" -eq 1 ] || { fail "the README holds no one tesk-export command"; exit 1; }

mkdir "$top/docs"
for description in "$data"/docs/*.description; do
    name=$(basename "$description" .description)
    "$maker" "$description" "$top/docs/$name"
done
cp "$data/docs/NOTE.TXT" "$top/docs/"

run_status=0
(cd "$top" && env -i PATH="$build/bin:/usr/bin:/bin" LC_ALL=C sh -c "$recipe") 2>"$top/recipe.err" || run_status=$?
# A damaged document among them: status 3.
[ "$run_status" -eq 3 ] || fail "the command ended with status $run_status: $(cat "$top/recipe.err")"

# A text file for each converted document, none for the file that is no document.
[ "$(cd "$top/text" && ls ./*.txt)" = "$(cd "$data/expected" && ls ./*.txt)" ] ||
    fail "text files: $(cd "$top/text" && ls ./*.txt | tr '\n' ' ')"
for expected in "$data"/expected/*.txt; do
    name=$(basename "$expected")
    cmp "$top/text/$name" "$expected" || fail "$name differs"
done
# One line for the damaged document, one for the file that is no document.
grep -q "docs/CUT.BIN" "$top/recipe.err" || fail "no word of the damaged document: $(cat "$top/recipe.err")"
grep -q "docs/NOTE.TXT" "$top/recipe.err" || fail "no word of the file that is no document: $(cat "$top/recipe.err")"
exit $status
