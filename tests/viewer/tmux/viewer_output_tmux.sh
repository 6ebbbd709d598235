#!/bin/bash
# What teskv sends to a real terminal: a one-line move costs about one row of
# bytes, not a screen's worth; the bytes of a hostile text (escape sequences, OSC
# strings, BEL, C1 controls) change nothing of the terminal's state and show as text.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-sample"
cp "$data/text.txt" "$work_dir/text.txt"

start_session 80 25 "$teskv text.txt; exec sleep 600"
wait_for "TESK v0.24"
tmux -S "$socket" pipe-pane -o "cat > $work_dir/sent.log"
wait_for_file "$work_dir/sent.log"
sent() { stat -c %s "$work_dir/sent.log"; }
# bytes_for KEY: the bytes the terminal got for one key, once the log of them
# has stayed the same size for 0.2 s (the copy into it comes after the screen).
bytes_for() {
    local before last now quiet=0
    before=$(sent)
    press "$1"
    last=$(sent)
    for _ in $(seq 1 "$wait_steps"); do
        sleep 0.05
        now=$(sent)
        if [ "$now" != "$last" ] || [ "$now" = "$before" ]; then
            last=$now
            quiet=0
        elif [ "$((quiet += 1))" -ge 4 ]; then
            break
        fi
    done
    echo $((last - before))
}
line_down=$(bytes_for Down)
line_up=$(bytes_for Up)
page_down=$(bytes_for PageDown)
columns_right=$(bytes_for Right)
echo "bytes sent: line down $line_down, line up $line_up, page down $page_down, two columns right $columns_right"
# A text row holds at most 80 columns of Japanese: 40 characters of 3 bytes.
[ "$line_down" -gt 0 ] && [ "$line_down" -le 200 ] || fail "line down sent $line_down bytes"
[ "$line_up" -gt 0 ] && [ "$line_up" -le 200 ] || fail "line up sent $line_up bytes"
# A page is drawn from the model too, but only its changed cells go out.
[ "$page_down" -gt $((3 * line_down)) ] || fail "page down sent only $page_down bytes"
end_programs Escape
end_session

# A text that tries to set the title, the clipboard, the alternate screen, the
# colours, and to reset the terminal.
printf 'title\r\n\033]2;HACKED-TITLE\007\033]52;c;SEFDS0VE\007 osc\r\n\033[?1049h\033c\033[31mred\007\033(0q\r\n\233?1049h c1 \2337m\r\nSAMPLE.BIN\r\n' > "$work_dir/hostile.txt"
start_session 80 25 "$teskv hostile.txt; exec sleep 600"
wait_for "TESK v0.24"
title_before=$(tmux -S "$socket" display-message -p '#{pane_title}')
send Escape
sleep 0.3
flags=$(tmux -S "$socket" display-message -p 'title #{pane_title} alternate #{alternate_on}')
expect_equal "$flags" "title $title_before alternate 0" "the terminal's state after a hostile text"
# Each control byte of the text is one placeholder column; what follows it is text.
expect_equal "$(screen_row 4)" "?]2;HACKED-TITLE??]52;c;SEFDS0VE? osc" "an OSC string shows as text"
expect_equal "$(screen_row 5)" "?[?1049h?c?[31mred??(0q" "ESC and BEL show as one column each"
expect_equal "$(screen_row 6)" "??1049h c1 ?7m" "C1 bytes are Shift-JIS lead bytes here, each no trail byte follows shown as one mark"
true
