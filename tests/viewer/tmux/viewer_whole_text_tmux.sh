#!/bin/bash
# teskv shows the whole text, at 80 x 25 and at 200 x 50: the end of 5,000
# lines, every byte of a 600-byte line, and a last line without a line feed;
# a file cut to nothing by another program while it is shown.
# Each screen is compared whole; the terminal's settings are as before, and no
# viewer is left running.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-whole-text"
cp "$data"/*.txt "$work_dir"
cat > "$work_dir/run.sh" <<SCRIPT
stty -g > before
sh -c 'echo \$\$ > pid; exec "\$0" "\$@"' "$teskv" "\$1"
echo \$? > status
stty -g > after
touch done
exec sleep 600
SCRIPT

# view SIZE TEXT: starts teskv on TEXT in a pane of SIZE (COLUMNSxROWS).
view() {
    rm -f "$work_dir"/{pid,status,before,after,done}
    start_session "${1%x*}" "${1#*x}" "sh run.sh $2"
    wait_for "TESK v0.24"
}

# quit: ESC, then the viewer has ended with status 0, left the terminal's
# settings as they were and no process behind.
quit() {
    send Escape
    wait_for_file "$work_dir/done"
    expect_equal "$(cat "$work_dir/status")" 0 "status after ESC"
    expect_equal "$(cat "$work_dir/after")" "$(cat "$work_dir/before")" "stty -g after ESC"
    kill -0 "$(cat "$work_dir/pid")" 2>/dev/null && fail "the viewer is still running"
    end_session
}

for size in 80x25 200x50; do
    view "$size" lines-5000.txt
    expect_screen "$data/lines-5000-$size-start.txt"
    press End
    expect_screen "$data/lines-5000-$size-end.txt"
    # The last line is on the bottom row: line down does nothing more.
    send Down
    sleep 0.3
    expect_screen "$data/lines-5000-$size-end.txt"
    press PageUp
    press Down
    expect_screen "$data/lines-5000-$size-page-up-down.txt"
    quit

    view "$size" digits-600.txt
    expect_screen "$data/digits-600-$size-start.txt"
    press F
    expect_screen "$data/digits-600-$size-rightmost.txt"
    quit

    view "$size" no-final-line-feed.txt
    expect_screen "$data/no-final-line-feed-$size-start.txt"
    if [ "$size" = 80x25 ]; then
        press End
        expect_screen "$data/no-final-line-feed-$size-end.txt"
    fi
    quit
done

# Cut to nothing while it is shown: the viewer goes on with what it had read
# (where the cut came in the middle of a read, its last line may be cut short),
# and its first lines are there still.
seq 1 300000 | sed 's/^/line /' > "$work_dir/cut.txt"
view 80x25 cut.txt
: > "$work_dir/cut.txt"
send End
sleep 0.3
send PageUp
sleep 0.3
press Home
for _ in $(seq 1 "$wait_steps"); do
    [ "$(screen_row 24)" = "line 22" ] && break
    sleep 0.05
done
expect_equal "$(screen_row 3)" "line 1" "after Home"
expect_equal "$(screen_row 24)" "line 22" "after Home"
quit
echo ok
