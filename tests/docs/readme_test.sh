#!/bin/sh
# The README a newcomer reads: within 250 lines; every command it shows runs as
# shown, in order, from a copy of the top of the tree (no terminal: the viewer
# and the menu are refused after being started) or is run by the test named
# beside it; every key its table of main keys names is a key of the viewer's
# table in docs/design.md (which key_table_docs_test checks against the code).
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1 build=$2
readme=$source/README.md
top=$(mktemp -d "${TMPDIR:-/tmp}/tesk-readme.XXXXXX")
trap 'rm -rf "$top"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

lines=$(wc -l <"$readme")
[ "$lines" -le 250 ] || fail "the README has $lines lines"

# The top of the tree as the examples need it, the build where it stands.
work=$top/tree
mkdir -p "$work/samples" "$work/tests/data/archives/titled"
cp "$source/samples/sample.oas" "$work/samples/"
cp "$source/tests/data/archives/titled/DOCS.LZH" "$work/tests/data/archives/titled/"
ln -s "$(cd "$build" && pwd)" "$work/build"
before=$(cd "$work" && find . | sort)

# Each command line of the README's code blocks, its comment cut off, with the
# status it must end with and what it must leave; PATH stays set from line to line.
script=$top/examples.sh
echo 'set -u' >"$script"
sed -n 's/^    \(.*\)$/\1/p' "$readme" | sed 's/  *# .*$//' >"$top/commands"
n=0
while IFS= read -r command; do
    case $command in
    make\ * | sudo\ *) continue ;;  # the demo, install and package tests run these
    "tesk-export -o text docs") continue ;;  # utf8_recipe_converts_a_folder runs it
    "export PATH=\$PWD/build/bin:\$PATH") expected=0 ;;
    "tesk -c samples/sample.oas") expected=0 ;;
    "iconv -f CP932 -t UTF-8 sample.LOD") expected=0 ;;
    "tesk samples/sample.oas") expected=0 ;;
    "tesk tests/data/archives/titled/DOCS.LZH") expected=2 ;;
    *) fail "the README shows a command this test does not know: $command"; continue ;;
    esac
    n=$((n + 1))
    printf '%s >"%s/out.%d" 2>&1 </dev/null; echo "$? %s %d" >>"%s/statuses"\n' \
        "$command" "$top" "$n" "$expected" "$n" "$top" >>"$script"
done <"$top/commands"
: >"$top/statuses"
(cd "$work" && setsid -w env -i HOME="$top" PATH=/usr/bin:/bin LC_ALL=C sh "$script") || fail "the examples did not run"
while read -r got expected k; do
    [ "$got" = "$expected" ] || fail "example $k ended with status $got, not $expected: $(cat "$top/out.$k")"
done <"$top/statuses"
[ "$(wc -l <"$top/statuses")" -eq "$n" ] || fail "not every example ran: $(cat "$top/statuses")"

# What they leave: sample.LOD, and nothing else.
after=$(cd "$work" && find . | sort)
[ "$(printf '%s\n' "$after" | grep -vxF "$before" || true)" = ./sample.LOD ] ||
    fail "the examples left: $(printf '%s\n' "$after" | grep -vxF "$before" | tr '\n' ' ')"
cat "$top"/out.* | grep -qF "押入れの文書" || fail "iconv did not show the sample's title as UTF-8"
grep -qaF "$(sjis "押入れの文書")" "$work/sample.LOD" || fail "sample.LOD does not hold the sample's title"

# The main keys against the viewer's key table.
known=$(sed -n '/^| Terminal key | Key code | In the viewer |$/,/^$/p' "$source/docs/design.md" |
    cut -d'|' -f2 | tr ',' '\n' | sed 's/^ *//; s/ *$//')
main=$(sed -n '/^| Keys | What they do |$/,/^$/p' "$readme" | sed '1,2d' | cut -d'|' -f2 |
    tr -d '`()' | tr ',' '\n' | sed 's/^ *//; s/ *$//' | tr ' ' '\n' | grep -v '^$')
[ -n "$main" ] || fail "the README has no table of main keys"
set -f
for key in $main; do
    printf '%s\n' "$known" | grep -qxF "$key" || fail "the README's main key $key is not in the viewer's key table"
done
exit $status
