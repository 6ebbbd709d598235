#!/bin/bash
# tesk on a file that is no OASYS document, in a terminal: the message shows in
# reverse red when standard output is the terminal and NO_COLOR is unset or
# empty, and in plain words when NO_COLOR is set or the output goes to a pipe.
. "$(dirname "$0")/tmux_session.sh"
printf 'no document\n' > "$work_dir/NOTE.BIN"
message="ＯＡＳＹＳ文書ではありません。"
in_colour=$'\e[7m\e[31m'"$message"

# case_of NAME SETTING OUTPUT EXPECTED: runs tesk in a pane after SETTING (a
# shell command), its standard output sent on as OUTPUT says ("" or "| cat");
# EXPECTED is colour or plain.
case_of() {
    rm -f "$work_dir/done" "$work_dir/status"
    start_session 80 10 "$2; { $BUILD_DIR/bin/tesk NOTE.BIN; echo \$? > status; } $3; touch done; exec sleep 600"
    wait_for_file "$work_dir/done"
    wait_for "$message"
    expect_equal "$(cat "$work_dir/status")" 1 "tesk's status ($1)"
    if [ "$4" = colour ]; then
        screen_with_attributes | grep -qF -- "$in_colour" || fail "no reverse red message ($1)"
    else
        ! screen_with_attributes | grep -q $'\e' || fail "a colour sequence reached the screen ($1)"
    fi
    end_session
}

case_of "NO_COLOR unset" "unset NO_COLOR" "" colour
case_of "NO_COLOR empty" "export NO_COLOR=" "" colour
case_of "NO_COLOR set" "export NO_COLOR=1" "" plain
case_of "output to a pipe" "unset NO_COLOR" "| cat" plain
