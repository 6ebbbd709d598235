#!/bin/bash
# teskv follows the terminal: a window made smaller and larger again, down to a
# size below 40 x 10 and back, wide and narrow, the smallest window; Ctrl-L after others wrote on the
# screen; Ctrl-Z and SIGTSTP from outside give the shell its prompt and the
# user's settings, fg brings the view back; when tesk started the viewer, tesk
# stops too. A text of escape sequences on a wide screen; mbatwin's menu through
# a resize and a stop. Screens compared whole, stty -g before and after, no job
# left.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-sample"
cp "$data/text.txt" "$work_dir/text.txt"
cp "$DATA_DIR/../../samples/sample.oas" "$work_dir/sample.oas"
minimum_message="画面を 40 桁 10 行以上にしてください（ESCで終了）"

resize() {
    tmux -S "$socket" resize-window -x "$1" -y "$2"
}

# A window too small, then back: the message alone, then the whole view again.
start_session 80 25 "$teskv text.txt; echo status \$? > status.new; mv status.new status; exec sleep 600"
wait_for "TESK v0.24"
expect_screen "$data/screen-80x25-start.txt"
resize 60 9
wait_for "$minimum_message"
expect_equal "$(screen | grep -cv '^$')" 1 "only the size message on a 60 x 9 window"
resize 80 25
expect_screen "$data/screen-80x25-start.txt"
# Wider, then narrow again: every size gets its whole view.
resize 120 40
expect_screen "$data/screen-120x40-start.txt"
resize 80 25
expect_screen "$data/screen-80x25-start.txt"
# Ctrl-L puts back what others wrote over.
printf '\033[5;1HSOMETHING ELSE\033[1;70HX' > "$(tmux -S "$socket" display-message -p '#{pane_tty}')"
wait_for "SOMETHING ELSE"
send C-l
expect_screen "$data/screen-80x25-start.txt"
# The smallest window, 40 x 10: the header rows cut at the edge between
# characters, seven text rows, and the keys move the text there as anywhere.
resize 40 10
# (The rows tmux cut from the screen before look much the same: each is
# waited for.)
wait_for_row 1 " ＯＡＳＹＳ文書簡易表示   【見積書】 Ｏ"
wait_for_row 2 " <TESK v0.24>"
wait_for_row 3 "【見積書】 ＯＡＳＹＳ文書の表示テスト（"
expect_equal "$(screen | wc -l)" 10 "rows of a 40 x 10 window"
press Down
wait_for_row 3 "┌─────────────────┬─────────────────┐"
press Up
# ESC while the window is too small ends the viewer.
resize 39 25
wait_for "画面を 40 桁 10 行以上にしてください"
send Escape
wait_for_line "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 0" "ESC on a window too small"
end_session

# Suspend under a shell with job control.
cat > "$work_dir/bashrc" <<'RC'
PS1='prompt$ '
RC
# One job each, so that the status is written only when the program has ended.
cat > "$work_dir/view.sh" <<SCRIPT
sh -c 'echo \$\$ > pid; exec "\$0" text.txt' "$teskv"
echo status \$? > status.new; mv status.new status
SCRIPT
cat > "$work_dir/convert.sh" <<SCRIPT
TMP=$work_dir/tmp $BUILD_DIR/bin/tesk -cm sample.oas
echo status \$? > status.new; mv status.new status
SCRIPT
rm -f "$work_dir/status"
start_session 80 25 "bash --noprofile --rcfile bashrc -i"
wait_for 'prompt$'
send 'stty -g > before; clear' Enter
sleep 0.3
send 'sh view.sh' Enter
wait_for "TESK v0.24"
expect_screen "$data/screen-80x25-start.txt"
send C-z
wait_for "Stopped"
send 'stty -g > during' Enter
wait_for_line "$work_dir/during"
expect_equal "$(cat "$work_dir/during")" "$(cat "$work_dir/before")" "stty -g while the viewer is stopped"
send 'fg' Enter
expect_screen "$data/screen-80x25-start.txt"
# SIGTSTP from outside does the same.
kill -TSTP "$(cat "$work_dir/pid")"
wait_for "Stopped"
send 'fg' Enter
expect_screen "$data/screen-80x25-start.txt"
send Escape
wait_for_line "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 0" "the viewer's status after suspends"
# The last row was cleared for the prompt, and nothing is left stopped.
send 'stty -g > after; jobs > jobs.txt' Enter
# The command on the last row but one, and the next prompt below it once the
# command has ended.
wait_for_row 24 "prompt$ stty -g > after; jobs > jobs.txt"
wait_for_row 25 "prompt$"
expect_equal "$(cat "$work_dir/after")" "$(cat "$work_dir/before")" "stty -g after the viewer"
expect_equal "$(cat "$work_dir/jobs.txt")" "" "jobs left behind"
end_session

# tesk started the viewer: Ctrl-Z stops both, so the shell takes over.
mkdir -p "$work_dir/tmp"
rm -f "$work_dir/status"
start_session 80 25 "bash --noprofile --rcfile bashrc -i"
wait_for 'prompt$'
send 'sh convert.sh' Enter
wait_for "TESK v0.24"
send C-z
wait_for "Stopped"
send 'fg' Enter
wait_for "TESK v0.24"
expect_screen "$DATA_DIR/viewer-tesk-sample/screen-80x25.txt"
send Escape
wait_for_line "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 0" "tesk's status after a suspend"
end_session

# A text of escape sequences on a wide screen: each control byte one column,
# nothing of the terminal's state changed, the screen otherwise as drawn.
printf 'title\r\n\033[2J\033[31mred\033[0m \033]2;NEWTITLE\007osc\r\n\033[?1049halt\r\nlast\r\n' > "$work_dir/escapes.txt"
start_session 120 40 "$teskv escapes.txt; exec sleep 600"
wait_for "TESK v0.24"
expect_equal "$(screen_row 3)" "title"
expect_equal "$(screen_row 4)" "?[2J?[31mred?[0m ?]2;NEWTITLE?osc"
expect_equal "$(screen_row 5)" "?[?1049halt"
expect_equal "$(screen_row 6)" "last"
expect_equal "$(tmux -S "$socket" display-message -p 'alternate #{alternate_on} title #{pane_title}' | grep -c NEWTITLE)" 0 \
    "the terminal's title after the text"
expect_equal "$(screen | sed -n 7,39p | grep -cv '^$')" 0 "the rows below the text"
send Escape
end_session

# mbatwin's menu follows the window too, and stops with Ctrl-Z.
for k in $(seq 1 40); do printf '%04d entry\r\n' "$k"; done > "$work_dir/list.txt"
cat > "$work_dir/menu.sh" <<SCRIPT
"$helpers/mbatwin" '-o\$0' -Ttitle list.txt > selection
echo status \$? > status.new; mv status.new status
SCRIPT
rm -f "$work_dir/status"
start_session 80 25 "bash --noprofile --rcfile bashrc -i"
wait_for 'prompt$'
send 'sh menu.sh' Enter
wait_for "0001 entry"
press Down
press Down
resize 60 2
wait_for "メニューにはウィンドウが小さすぎます"
resize 80 10
wait_for "0008 entry"
wait_for_row 1 "title"
# The window of one line showed the chosen one; it stays first.
wait_for_row 3 "0003 entry"
send C-z
wait_for "Stopped"
send 'fg' Enter
# The menu's rows stay on the terminal while it is stopped, moved up by the
# shell's lines: the title comes back on the first row when it draws anew.
wait_for_row 1 "title"
send C-l
wait_for_row 3 "0003 entry"
send Enter
wait_for_line "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 0" "mbatwin's status"
expect_equal "$(tr -d '\r' < "$work_dir/selection")" "0003 entry" "the pick after a resize and a stop"
end_session
