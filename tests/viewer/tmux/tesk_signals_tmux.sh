#!/bin/bash
# Signals to tesk from outside, with a child running and without: the child
# ends first (the terminal is as it was, stty -g), no process is left, tesk's
# own files (the temporary file, the extracted member, the work files, a .LOD
# not yet in place) are gone, files that stood before are untouched, and tesk
# ends by the signal it got. Ctrl-C while the viewer runs is the viewer's.
. "$(dirname "$0")/tmux_session.sh"
tesk="$BUILD_DIR/bin/tesk"
cp "$DATA_DIR/archives/titled/DOCS.LZH" "$work_dir/DOCS.LZH"
printf 'an earlier text\r\n' > "$work_dir/HELD.LOD"
mkfifo "$work_dir/HELD.OAS"
# The shell outlives a Ctrl-C to note tesk's status (a trap, unlike an ignored
# signal, is not handed on to tesk).
cat > "$work_dir/run.sh" <<SCRIPT
trap : INT QUIT
stty -g > before
sh -c 'echo \$\$ > pid; exec "\$0" "\$@"' "$tesk" "\$@"
echo \$? > status
stty -g > after
touch done
exec sleep 600
SCRIPT

# start_run ARGUMENTS...: tesk with these arguments in a new pane.
start_run() {
    rm -f "$work_dir/status" "$work_dir/pid" "$work_dir/done" "$work_dir/before" "$work_dir/after"
    start_session 80 25 "sh run.sh $*"
    wait_for_line "$work_dir/pid"
    tesk_pid=$(cat "$work_dir/pid")
}

# The one child tesk is running now.
child_pid() {
    for _ in $(seq 1 "$wait_steps"); do
        local child
        child=$(pgrep -P "$tesk_pid" || true)
        if [ -n "$child" ]; then echo "$child"; return 0; fi
        sleep 0.05
    done
    fail "tesk runs no child"
}

expect_ended() {
    wait_for_file "$work_dir/done"
    expect_equal "$(cat "$work_dir/status")" "$1" "tesk's status after $2"
    expect_equal "$(cat "$work_dir/after")" "$(cat "$work_dir/before")" "stty -g after $2"
}

# A process that has ended but waits to be reaped (a zombie) counts as gone.
running() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

expect_no_process() {
    for pid in "$@"; do
        for _ in $(seq 1 "$wait_steps"); do
            running "$pid" || continue 2
            sleep 0.05
        done
        fail "process $pid is left"
    done
}

# The files in the work directory but the test's own.
expect_files() {
    expect_equal "$(cd "$work_dir" && ls -A | grep -v -x -e 'tmux\..*' -e status -e pid -e done -e before -e after -e 'run.*\.sh' -e screen.txt | tr '\n' ' ')" "$1" "the files after $2"
    expect_equal "$(cat "$work_dir/HELD.LOD")" "an earlier text"$'\r' "HELD.LOD after $2"
}

# pick_twelfth: in the title list's menu, picks document 12; the viewer shows it.
pick_twelfth() {
    wait_for "十二番の文書"
    press Down
    send Enter
    wait_for "十二番の文書です。"
}

for signal in TERM HUP; do
    start_run -cm DOCS.LZH
    pick_twelfth
    viewer=$(child_pid)
    kill "-$signal" "$tesk_pid"
    expect_ended $((128 + $(kill -l "$signal"))) "SIG$signal while the viewer runs"
    expect_no_process "$viewer" "$tesk_pid"
    expect_files "DOCS.LZH HELD.LOD HELD.OAS OA0012.LOD " "SIG$signal while the viewer runs"
    rm "$work_dir/OA0012.LOD"
    end_session
done

# Once tesk has started in the pane: picks document 12 and opens the viewer's
# shell; tesk_pid and viewer name the two.
open_viewer_shell() {
    wait_for_line "$work_dir/pid"
    tesk_pid=$(cat "$work_dir/pid")
    pick_twelfth
    viewer=$(child_pid)
    press h
    wait_for "shell-prompt:"
}

# TERM or HUP while the viewer's shell runs, to tesk or to the viewer: the
# shell is hung up as by a closed terminal, and the viewer ends at once by the
# signal, with the terminal as it was. tesk then ends by the signal it got; a
# viewer ended under it is named, and tesk's status stays 0. The user's shell
# with job control (sh, bash) has a process group of its own; none of it is left.
for case in "TERM tesk /bin/sh" "HUP tesk /bin/bash" "TERM teskv /bin/bash" "HUP teskv /bin/sh"; do
    set -- $case
    signal=$1 target=$2 user_shell=$3
    rm -f "$work_dir/status" "$work_dir/pid" "$work_dir/done" "$work_dir/before" "$work_dir/after"
    start_session 80 25 "SHELL=$user_shell PS1=shell-prompt: PROMPT_COMMAND=\"echo shell-prompt:\" sh run.sh -cm DOCS.LZH"
    open_viewer_shell
    shell=$(pgrep -P "$viewer")
    [ -n "$shell" ] || fail "the viewer runs no shell"
    number=$(kill -l "$signal")
    if [ "$target" = tesk ]; then
        kill "-$signal" "$tesk_pid"
        expect_ended $((128 + number)) "SIG$signal to tesk while the shell ($user_shell) runs"
    else
        kill "-$signal" "$viewer"
        expect_ended 0 "SIG$signal to teskv while the shell ($user_shell) runs"
        wait_for "ビューアがシグナル $number で終わりました"
    fi
    expect_no_process "$shell" "$viewer" "$tesk_pid"
    expect_files "DOCS.LZH HELD.LOD HELD.OAS OA0012.LOD " "SIG$signal to $target while the shell runs"
    rm "$work_dir/OA0012.LOD"
    end_session
done

# Any ending signal but INT and QUIT reaches the menu, which puts the terminal back.
for signal in TERM USR1; do
    start_run -c DOCS.LZH
    wait_for "十二番の文書"
    menu=$(child_pid)
    kill "-$signal" "$tesk_pid"
    expect_ended $((128 + $(kill -l "$signal"))) "SIG$signal during the menu"
    expect_no_process "$menu" "$tesk_pid"
    expect_files "DOCS.LZH HELD.LOD HELD.OAS " "SIG$signal during the menu"
    end_session
done

start_run -cm DOCS.LZH
pick_twelfth
send C-c
expect_ended 0 "Ctrl-C in the viewer"
expect_files "DOCS.LZH HELD.LOD HELD.OAS OA0012.LOD " "Ctrl-C in the viewer"
rm "$work_dir/OA0012.LOD"
end_session

# No child runs while tesk waits for the rest of its document from a FIFO:
# Ctrl-C (SIGINT from the terminal) and SIGQUIT end it at once. The FIFO has
# its writer (this shell, opening it both ways never waits) before tesk starts.
for way in C-c QUIT; do
    exec 3<> "$work_dir/HELD.OAS"
    start_run -ci HELD.OAS
    wait_for_file "$work_dir/tesktmp.\$\$\$"
    for _ in $(seq 1 "$wait_steps"); do
        if compgen -G "$work_dir/.HELD.LOD.*" > /dev/null; then break; fi
        sleep 0.05
    done
    compgen -G "$work_dir/.HELD.LOD.*" > /dev/null || fail "no .LOD being written"
    if [ "$way" = C-c ]; then send C-c; status=130; else kill -QUIT "$tesk_pid"; status=131; fi
    expect_ended "$status" "$way with no child"
    expect_no_process "$tesk_pid"
    expect_files "DOCS.LZH HELD.LOD HELD.OAS " "$way with no child"
    exec 3>&-
    end_session
done

# The terminal closed while the viewer runs: both get SIGHUP, nothing is left.
start_run -cm DOCS.LZH
pick_twelfth
viewer=$(child_pid)
close_terminal
expect_no_process "$viewer" "$tesk_pid"
expect_files "DOCS.LZH HELD.LOD HELD.OAS OA0012.LOD " "closing the terminal"
rm "$work_dir/OA0012.LOD"

# The terminal closed while the viewer's shell runs: the shell, in the
# terminal's foreground, is hung up; the viewer finds the terminal gone and
# tesk cleans up. Nothing is left. (tesk alone in the pane: no shell around it
# to outlive the terminal.)
cat > "$work_dir/run-alone.sh" <<SCRIPT
echo \$\$ > pid
exec "$tesk" "\$@"
SCRIPT
rm -f "$work_dir/pid"
start_session 80 25 "SHELL=/bin/sh PS1=shell-prompt: exec sh run-alone.sh -cm DOCS.LZH"
open_viewer_shell
close_terminal
expect_no_process "$viewer" "$tesk_pid"
expect_files "DOCS.LZH HELD.LOD HELD.OAS OA0012.LOD " "closing the terminal while the shell runs"
