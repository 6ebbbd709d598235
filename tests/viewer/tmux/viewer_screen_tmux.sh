#!/bin/bash
# teskv in a real terminal at 80 x 25 and 120 x 40: the screens after the
# moves, Japanese text and ruled lines aligned, and the last view left on ESC.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-sample"
cp "$data/text.txt" "$work_dir/text.txt"

start_session 80 25 "$teskv text.txt; echo \$? > status; touch done; exec sleep 600"
wait_for "TESK v0.24"
expect_screen "$data/screen-80x25-start.txt"
press PageDown
expect_screen "$data/screen-80x25-page-down.txt"
press Down
press Right
press Right
expect_screen "$data/screen-80x25-down-right.txt"
press End
expect_screen "$data/screen-80x25-end.txt"
send Escape
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 0 "status after ESC"
# The last view stays, the last row cleared; the row R - 1 is where what comes
# next starts.
expect_screen "$data/screen-80x25-after-end.txt"
end_session

start_session 120 40 "$teskv text.txt; exec sleep 600"
wait_for "TESK v0.24"
expect_screen "$data/screen-120x40-start.txt"
press F
expect_screen "$data/screen-120x40-rightmost.txt"
end_programs Escape
