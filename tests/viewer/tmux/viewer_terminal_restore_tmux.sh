#!/bin/bash
# Every way out of teskv puts the terminal back as it was: its settings
# (stty -g), scroll region, line wrap and cursor; after ESC, the keys that end
# it, the signals from outside and a fatal signal. A screen below 40 x 10 is
# refused with its message and status 1; no argument gives the usage text.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-sample"
cp "$data/text.txt" "$work_dir/text.txt"
cat > "$work_dir/run.sh" <<SCRIPT
stty -g > before
sh -c 'echo \$\$ > pid; exec "\$0" "\$@"' "$teskv" text.txt
echo \$? > status
stty -g > after
touch done
exec sleep 600
SCRIPT

pane_flags() {
    tmux -S "$socket" display-message -p \
        'cursor #{cursor_flag} wrap #{wrap_flag} region #{scroll_region_upper}-#{scroll_region_lower} alternate #{alternate_on}'
}

# way_out NAME ACTION...: starts teskv, ends it by ACTION, checks the terminal.
way_out() {
    local name=$1
    shift
    rm -f "$work_dir/status" "$work_dir/pid" "$work_dir/done"
    start_session 80 25 "SHELL=/bin/sh PS1=shell-prompt: sh run.sh"
    wait_for "TESK v0.24"
    wait_for_line "$work_dir/pid"
    # Move once, so that the scroll region has been used.
    press Down
    "$@"
    wait_for_file "$work_dir/done"
    expect_equal "$(cat "$work_dir/after")" "$(cat "$work_dir/before")" "stty -g after $name"
    expect_equal "$(pane_flags)" "cursor 1 wrap 1 region 0-24 alternate 0" "terminal modes after $name"
    echo "$name: status $(cat "$work_dir/status")"
    rm -f "$work_dir/after"
    end_session
}

signal() { kill "-$1" "$(cat "$work_dir/pid")"; }
# A request to end while the shell runs hangs the shell up, as a closed
# terminal would, and ends teskv at once.
term_during_shell() {
    press h
    wait_for "shell-prompt:"
    signal TERM
}

way_out ESC send Escape
expect_equal "$(cat "$work_dir/status")" 0
way_out Ctrl-C send C-c
way_out F10 send F10
way_out SIGTERM signal TERM
way_out SIGHUP signal HUP
way_out SIGINT signal INT
for each in QUIT ALRM USR1 USR2 XCPU VTALRM PROF; do
    way_out "SIG$each" signal "$each"
    expect_equal "$(cat "$work_dir/status")" $((128 + $(kill -l "$each"))) "status after SIG$each"
done
way_out "SIGTERM during the shell" term_during_shell
expect_equal "$(cat "$work_dir/status")" 143 "status after SIGTERM during the shell"
way_out SIGSEGV signal SEGV
expect_equal "$(cat "$work_dir/status")" 139 "status after SIGSEGV"

# The size check: 9 rows are refused.
rm -f "$work_dir/status" "$work_dir/done"
start_session 80 9 "sh run.sh"
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 1 "status on an 80 x 9 screen"
expect_equal "$(screen_row 1)" "取得した画面サイズが非対応です（40 桁 10 行以上が必要です）"
expect_equal "$(cat "$work_dir/after")" "$(cat "$work_dir/before")" "stty -g after the size refusal"
end_session
# The screen is not cleared for it, and what comes next starts a line of its own.
start_session 80 9 "echo before; $teskv text.txt; printf next; exec sleep 600"
wait_for "next"
expect_equal "$(screen | head -3)" "$(printf 'before\n取得した画面サイズが非対応です（40 桁 10 行以上が必要です）\nnext')" "the refusal between what came before and after"
end_session

# A terminal that takes no full screen (TERM dumb, empty or unset): one line
# on standard error naming TERM, status 1, and nothing sent to the terminal.
for setting in "TERM=dumb" "TERM=" "-u TERM"; do
    rm -f "$work_dir/status" "$work_dir/done"
    start_session 80 25 "printf before; env $setting sh run.sh 2> refusal.txt"
    wait_for_file "$work_dir/done"
    expect_equal "$(cat "$work_dir/status")" 1 "status with $setting"
    expect_equal "$(cat "$work_dir/refusal.txt")" "TERM=$(case $setting in TERM=*) echo "${setting#TERM=}";; esac) の端末には全画面を表示できません" "the refusal with $setting"
    expect_equal "$(screen)" "before" "the screen with $setting"
    end_session
done

# A terminal that tells no size (0 x 0, as serial lines do) is refused with
# the message too: it goes to standard error, having no screen to go on.
rm -f "$work_dir/status" "$work_dir/done"
start_session 80 25 "stty rows 0 cols 0; sh run.sh 2> refusal.txt"
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 1 "status on a terminal of no size"
expect_equal "$(cat "$work_dir/refusal.txt")" "取得した画面サイズが非対応です（40 桁 10 行以上が必要です）" "the refusal on a terminal of no size"
end_session

# No argument: the usage text on standard error, and the terminal's cursor
# stays behind it. The pane is wide enough for the program's full path, wherever
# the tree was cloned.
rm -f "$work_dir/done"
start_session 250 25 "$teskv; echo status \$?; touch done; exec sleep 600"
wait_for_file "$work_dir/done"
expect_equal "$(screen_row 1)" ""
expect_equal "$(screen_row 2)" "TESK v0.24 : $(readlink -f "$teskv")はTESKの専用ﾋﾞｭｰﾜｰです"
expect_equal "$(screen_row 3)" "status 1"
end_session

# The terminal closes under the viewer: it ends at once, as the hang-up ends it,
# and nothing is left. The shell around it ignores the hang-up, so that it lives
# on to note the status: the viewer gets no SIGHUP then, only the end of input.
rm -f "$work_dir/status"
start_session 80 25 "trap \"\" HUP; $teskv text.txt; echo \$? > status"
wait_for "TESK v0.24"
close_terminal
expect_equal "$(cat "$work_dir/status")" 129 "status after the terminal closed"
