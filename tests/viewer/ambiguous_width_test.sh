#!/bin/bash
# Ruled lines on terminals that draw the East Asian ambiguous characters one
# column wide and two columns wide, through the tests' own terminal model: the
# width asked at start-up with a cursor-position report, TESK_AMBIGUOUS_WIDTH
# over it, and a report that comes too late, which is no key. The screens,
# compared whole, at 80 x 25 and 200 x 50, at the start and after two-column
# moves (characters deleted and inserted on the terminal).
set -eu
work_dir=$(mktemp -d "${TMPDIR:-/tmp}/tesk-ambiguous.XXXXXX")
trap 'status=$?; if [ "$status" -eq 0 ]; then rm -rf "$work_dir"; else echo "kept: $work_dir" >&2; fi' EXIT
data="$DATA_DIR/viewer-ruled-lines"
cp "$data/text.txt" "$work_dir/text.txt"
cd "$work_dir"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm
# No terminal known to draw the line-drawing set, but where it is asked for.
unset TMUX XTERM_VERSION VTE_VERSION STY
model="$BUILD_DIR/bin/terminal_model"
teskv="$BUILD_DIR/bin/teskv"

# view NAME ROWS COLUMNS AMBIGUOUS REPORT_DELAY KEY...: the model's screen and
# the viewer's status, compared with NAME in the data (written instead with
# RECORD_SCREENS set).
view() {
    local name=$1 rows=$2 columns=$3 ambiguous=$4 delay=$5
    shift 5
    "$model" "$rows" "$columns" "$ambiguous" "$delay" "$@" '\e' -- "$teskv" text.txt > "$name.txt"
    if [ -n "${RECORD_SCREENS:-}" ]; then cp "$name.txt" "$data/$name.txt"; return 0; fi
    if ! cmp -s "$name.txt" "$data/$name.txt"; then
        diff "$data/$name.txt" "$name.txt" >&2 || true
        echo "FAIL: $name" >&2
        exit 1
    fi
}

right='\e[C'
left='\e[D'
for size in "25 80" "50 200"; do
    set -- $size
    tag="$2x$1"
    view "narrow-$tag-start" "$1" "$2" 1 5
    view "wide-$tag-start" "$1" "$2" 2 5
done
view narrow-80x25-moved 25 80 1 5 "$right" "$right" "$right" "$left"
view wide-80x25-moved 25 80 2 5 "$right" "$right" "$right" "$left"
# A terminal known to draw the line-drawing set gets the thin ruled lines in
# it, a byte a column, and they look the same; drawn wide, they stay as they
# are.
export XTERM_VERSION='XTerm(379)'
view narrow-80x25-start 25 80 1 5
view narrow-80x25-moved 25 80 1 5 "$right" "$right" "$right" "$left"
view wide-80x25-start 25 80 2 5
unset XTERM_VERSION
# An answer that comes at once, before the first screen is drawn: that screen
# is drawn at the width answered.
view wide-80x25-start 25 80 2 0
view narrow-80x25-start 25 80 1 0
# Answers of every shape, empty numbers and a second one at column 1 among
# them, are answers and never keys (F3 would start the shell).
view narrow-80x25-start 25 80 1 5 '\e[;R' '\e[5;1R' '\e[;7R' '\e[12;R'
# A terminal that does not answer: the setting decides, and the same screens
# come out.
TESK_AMBIGUOUS_WIDTH=2 view wide-80x25-start 25 80 2 -1
TESK_AMBIGUOUS_WIDTH=1 view narrow-80x25-start 25 80 1 -1
# The setting wins over the answer.
TESK_AMBIGUOUS_WIDTH=1 view narrow-80x25-start 25 80 1 5
# An answer after the time limit is dropped, not read as F3 (the shell key):
# the viewer, taking the characters as one column, ends on ESC with status 0.
view wide-late-report 25 80 2 400
echo ok
