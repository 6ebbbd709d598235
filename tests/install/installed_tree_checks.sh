#!/bin/sh
# Checks an installed tree and runs the installed programs as a user would:
# from another directory, with nothing on PATH but the tree's bin/, as another
# user when run as root, and with no terminal (so the viewer refuses the screen
# and the menu picks nothing, each after being found).
# Usage: installed_tree_checks.sh PREFIX SOURCE_DIR MAKE_OASYS_DOCUMENT
# PREFIX is the installed tree (its bin/, libexec/tesk/, share/; its etc/, or
# for a prefix named usr the etc/ beside it); the checks work in a scratch
# directory of their own.
set -eu
prefix=$1 source=$2 maker=$3
top=$(mktemp -d "${TMPDIR:-/tmp}/tesk-installed.XXXXXX")
trap 'rm -rf "$top"' EXIT
work=$top/work
status=0
fail() { echo "FAIL: $*"; status=1; }
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
etc=$prefix/etc
[ "$(basename "$prefix")" = usr ] && etc=$(dirname "$prefix")/etc

# bin/ holds programs and nothing else, tesk and teskv among them; the helpers
# lie in libexec/tesk/, the definition file in etc/tesk/.
for file in "$prefix"/bin/*; do
    [ -f "$file" ] && [ ! -L "$file" ] && [ -x "$file" ] || fail "bin/$(basename "$file") is not a program"
done
for file in bin/tesk bin/tesk-export bin/teskv libexec/tesk/lha libexec/tesk/mbatwin libexec/tesk/mob.exe libexec/tesk/command.com; do
    [ -f "$prefix/$file" ] && [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
for file in share/man/man1/tesk.1.gz share/man/man1/tesk-export.1.gz share/man/man1/teskv.1.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
cmp -s "$etc/tesk/tesk.DEF" "$source/data/tesk.DEF" || fail "$etc/tesk/tesk.DEF is not the shipped definition file"
[ "$status" -eq 0 ] || exit 1

# Another user runs it; the tree is readable (the caller makes the directories
# above it passable) and the work directory theirs.
mkdir -p "$work/tmp"
chmod -R a+rX "$top" "$prefix"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$work"
    as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
# run NAME COMMAND...: runs an installed program in the work directory with a
# bare environment and no controlling terminal; NAME.out, NAME.err, NAME.status.
run() {
    name=$1
    shift
    set +e
    (cd "$work" && $as_user setsid -w env -i PATH="$prefix/bin" TMP="$work/tmp" LC_ALL=C "$@") \
        >"$top/$name.out" 2>"$top/$name.err" </dev/null
    echo $? >"$top/$name.status"
    set -e
}

cat >"$top/doc.txt" <<'DESCRIPTION'
type 2
record_cells 20
line_cells 20
title "試験文書"
line "インストールした tesk で変換"
line "┌──┐"
DESCRIPTION
"$maker" "$top/doc.txt" "$work/DOC.BIN"

# -c: the .LOD file in the current directory, converted with the installation's definition file.
run convert tesk -c DOC.BIN
[ "$(cat "$top/convert.status")" = 0 ] || fail "tesk -c ended with status $(cat "$top/convert.status"): $(cat "$top/convert.err")"
expected_lines=$(sjis "インストールした tesk で変換")
grep -qaF "$expected_lines" "$work/DOC.LOD" || fail "DOC.LOD does not hold the converted line"
grep -qaF "$(sjis "試験文書")" "$work/DOC.LOD" || fail "DOC.LOD does not hold the title"
[ "$(tail -c 9 "$work/DOC.LOD" | od -An -c | tr -d ' ')" = 'DOC.BIN\r\n' ] || fail "DOC.LOD does not end with the document's name"

# tesk-export: the UTF-8 text file, converted with the definition file tesk reads.
run export tesk-export -o text DOC.BIN
[ "$(cat "$top/export.status")" = 0 ] || fail "tesk-export ended with status $(cat "$top/export.status"): $(cat "$top/export.err")"
grep -qF "インストールした tesk で変換" "$work/text/DOC.txt" || fail "text/DOC.txt does not hold the converted line"
rm -r "$work/text"

# The default mode: the viewer beside tesk is found and started on the temporary
# file (without a terminal it says there is none), and the temporary file is gone.
run view tesk DOC.BIN
[ "$(cat "$top/view.status")" = 0 ] || fail "tesk ended with status $(cat "$top/view.status")"
grep -qaF "$(sjis "表示する端末がありません")" "$top/view.err" || fail "teskv was not started: $(cat "$top/view.err")"
[ -z "$(ls -A "$work/tmp")" ] || fail "the temporary file is left: $(ls -A "$work/tmp")"

# The viewer by hand, found on PATH.
run viewer teskv DOC.LOD
[ "$(cat "$top/viewer.status")" = 1 ] || fail "teskv without a terminal ended with status $(cat "$top/viewer.status")"
grep -qaF "$(sjis "表示する端末がありません")" "$top/viewer.err" || fail "teskv by hand: $(cat "$top/viewer.err")"

# The definition file: beside the program's real path, else the user's
# ($XDG_CONFIG_HOME/tesk, else ~/.config/tesk), else the installation's. Each
# names on its line 49 a viewer that says which file was read.
# definition FILE NAME: the shipped tables and the viewer $work/viewer-NAME.
definition() {
    mkdir -p "$(dirname "$1")"
    { head -n 48 "$source/data/tesk.DEF"; printf '%s\r\n' "$work/viewer-$2"; } >"$1"
    printf '#!/bin/sh\necho %s >"%s"\n' "$2" "$work/seen" >"$work/viewer-$2"
    chmod a+rx "$work/viewer-$2"
    chmod -R a+rX "$(dirname "$1")"
}
# viewer_of NAME ENVIRONMENT...: which definition file tesk DOC.BIN read.
viewer_of() {
    name=$1
    shift
    rm -f "$work/seen"
    run "$name" "$@" tesk DOC.BIN
    cat "$work/seen" 2>/dev/null || echo "none: $(cat "$top/$name.err")"
}
definition "$top/config/tesk/tesk.DEF" config
definition "$top/home/.config/tesk/tesk.DEF" home
[ "$(viewer_of xdg XDG_CONFIG_HOME="$top/config" HOME="$top/home")" = config ] ||
    fail "\$XDG_CONFIG_HOME/tesk/tesk.DEF is not read before the installation's"
[ "$(viewer_of home HOME="$top/home")" = home ] || fail "~/.config/tesk/tesk.DEF is not read without XDG_CONFIG_HOME"
[ "$(viewer_of relative XDG_CONFIG_HOME=config HOME="$top/home")" = home ] ||
    fail "a relative XDG_CONFIG_HOME is not passed over for ~/.config"
program_dir=$(cd "$prefix/bin" && pwd -P)
definition "$program_dir/tesk.DEF" beside
[ "$(viewer_of beside XDG_CONFIG_HOME="$top/config")" = beside ] || fail "tesk.DEF beside the program is not read first"
rm "$program_dir/tesk.DEF"
# None of them: the message names the first, with status 1.
mv "$etc/tesk/tesk.DEF" "$top/installed.DEF"
run none tesk -c DOC.BIN
mv "$top/installed.DEF" "$etc/tesk/tesk.DEF"
[ "$(cat "$top/none.status")" = 1 ] || fail "without a definition file tesk ended with status $(cat "$top/none.status")"
grep -qaF "$program_dir/tesk.DEF$(sjis "がオープンできませんでした。")" "$top/none.err" ||
    fail "without a definition file: $(cat "$top/none.err")"
rm -f "$work/seen" "$work"/viewer-*

# An archive: lha and mbatwin are found in the helper directory, which is not on
# PATH. lha extracts the title list; the menu, with no terminal, picks nothing.
cp "$source/tests/data/archives/titled/DOCS.LZH" "$work/"
rm "$work/DOC.BIN" "$work/DOC.LOD"
run archive tesk DOCS.LZH
[ "$(cat "$top/archive.status")" = 2 ] || fail "tesk DOCS.LZH ended with status $(cat "$top/archive.status")"
grep -qaF "$(sjis "ファイル選択情報が何も無かったみたい！。")" "$top/archive.out" ||
    fail "the title menu did not run: $(cat "$top/archive.out" "$top/archive.err")"
[ "$(ls -A "$work")" = "$(printf 'DOCS.LZH\ntmp')" ] || fail "the archive selection left files: $(ls -A "$work")"
exit $status
