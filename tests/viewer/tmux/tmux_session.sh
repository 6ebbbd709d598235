# Helpers for driving the real programs in a tmux pane. Source it; it reads
# BUILD_DIR (the build tree) and DATA_DIR (tests/data) from the environment.
set -eu

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/tesk-tmux.XXXXXX")
socket=""
session_open=0
session_count=0
export LANG=C.UTF-8 LC_ALL=C.UTF-8
teskv="$BUILD_DIR/bin/teskv"
helpers="$BUILD_DIR/libexec/tesk"
# Every pane's command has this in its environment, and so has all it starts:
# the processes of the test are found by it, wherever they were re-parented.
test_mark="TESK_TMUX_TEST=$work_dir"
build_programs="$(cd "$BUILD_DIR" && pwd -P)/"

# The tmux servers end in any case, and nothing of the test is left running. A
# test that passed ends its last session as any other; the work directory goes
# when the test has passed and stays for a look when it has failed.
finish() {
    local status=$?
    if [ "$status" -eq 0 ] && [ "$session_open" -eq 1 ]; then
        (end_session) || status=1
    fi
    for each in "$work_dir"/tmux.*; do
        [ -S "$each" ] && tmux -S "$each" kill-server 2>/dev/null || true
    done
    until_none test_processes > /dev/null || kill_test_processes
    if [ "$status" -eq 0 ]; then rm -rf "$work_dir"; else echo "kept: $work_dir" >&2; fi
    exit "$status"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen:" >&2
    screen >&2 || true
    exit 1
}

# start_session COLUMNS ROWS COMMAND: runs COMMAND (through sh) in a new pane
# of that size, in the work directory, on a tmux server of its own.
start_session() {
    session_count=$((session_count + 1))
    socket="$work_dir/tmux.$session_count"
    tmux -S "$socket" -f /dev/null new-session -d -x "$1" -y "$2" -c "$work_dir" \
        "env $test_mark LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen sh -c '$3'"
    tmux -S "$socket" set-option -g remain-on-exit on >/dev/null
    session_open=1
}

# The processes of the test, a "pid command" line each. A zombie has no
# environment left: it has ended.
test_processes() {
    local file pid
    for file in $(grep -lsFxz -- "$test_mark" /proc/[0-9]*/environ); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        echo "$pid $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)"
    done
}

# Those of them that run a program of the build.
running_programs() {
    local pid command
    test_processes | while read -r pid command; do
        case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in
        "$build_programs"*) echo "$pid $command" ;;
        esac
    done
}

kill_test_processes() {
    local pid command
    test_processes | while read -r pid command; do
        kill -KILL "$pid" 2>/dev/null || true
    done
}

# until_none LIST: waits until the function LIST lists nothing. False, and the
# last list on standard output, when that never came.
until_none() {
    local left
    for _ in $(seq 1 "$wait_steps"); do
        left=$("$1")
        if [ -z "$left" ]; then return 0; fi
        sleep 0.05
    done
    echo "$left"
    return 1
}

# close_terminal: ends the current session's tmux server, which closes the
# terminal under whatever still runs there; every process of the test must end
# of that. What is left is killed, so that nothing piles up.
close_terminal() {
    local left
    tmux -S "$socket" kill-server 2>/dev/null || true
    session_open=0
    if ! left=$(until_none test_processes); then
        kill_test_processes
        fail "left behind after the terminal closed:"$'\n'"$left"
    fi
}

# end_programs KEY: sends KEY, again and again (the viewer drops a key that
# comes while it draws), until no program of the build runs in the test.
end_programs() {
    for _ in $(seq 1 50); do
        if [ -z "$(running_programs)" ]; then return 0; fi
        send "$1"
        sleep 0.2
    done
}

# end_session: the test has ended its programs, and they have ended; then the
# terminal closes, and nothing of the test is left.
end_session() {
    local left
    if ! left=$(until_none running_programs); then
        fail "still running at the end of the session:"$'\n'"$left"
    fi
    close_terminal
}

# The screen as it looks: the cells drawn in the line-drawing set (between SO
# and SI in tmux's picture) as the box-drawing characters they show.
screen() {
    tmux -S "$socket" capture-pane -p -e |
        perl -0777 -CS -Mutf8 -pe 's/\e\[[0-9;:]*m//g; s/\x0e([^\x0f]*)\x0f?/$1 =~ tr{jklmnqtuvwx}{┘┐┌└┼─├┤┴┬│}r/ge; s/ +$//mg'
}

# The text of one screen row (1-based).
screen_row() {
    screen | sed -n "${1}p"
}

send() {
    tmux -S "$socket" send-keys "$@"
}

# How long a wait may take, in steps of 0.05 s: long enough for a slow,
# sanitized build on a busy machine.
wait_steps=200

# settle: until the screen (with its attributes) has stayed the same for 0.1 s:
# an update larger than tmux reads at a time reaches the screen in pieces, and
# what is read next may be checked before the rest has come. A screen that
# goes on changing is taken as it is after a second. Where a file is waited
# for, what its writer wrote on the terminal before is on the screen then.
settle() {
    local last now quiet=0
    last=$(screen_with_attributes 2>/dev/null || true)
    for _ in $(seq 1 20); do
        sleep 0.05
        now=$(screen_with_attributes 2>/dev/null || true)
        if [ "$now" != "$last" ]; then
            last=$now
            quiet=0
        elif [ "$((quiet += 1))" -ge 2 ]; then
            return 0
        fi
    done
}

# wait_for TEXT: until the screen shows TEXT (a fixed string), and has settled.
wait_for() {
    for _ in $(seq 1 "$wait_steps"); do
        if screen | grep -qF -- "$1"; then settle; return 0; fi
        sleep 0.05
    done
    fail "the screen never showed: $1"
}

# wait_for_row N TEXT: until screen row N (1-based) is TEXT: the text rows of
# a screen may reach tmux after its header.
wait_for_row() {
    for _ in $(seq 1 "$wait_steps"); do
        if [ "$(screen_row "$1")" = "$2" ]; then return 0; fi
        sleep 0.05
    done
    fail "row $1 never showed [$2]; it shows [$(screen_row "$1")]"
}

# wait_for_file FILE: until FILE exists, and the screen has settled.
wait_for_file() {
    for _ in $(seq 1 "$wait_steps"); do
        if [ -e "$1" ]; then settle; return 0; fi
        sleep 0.05
    done
    fail "never written: $1"
}

# wait_for_line FILE: until FILE holds a whole line: a shell's "echo ... > FILE"
# makes the file before it writes the line. The screen has settled then.
wait_for_line() {
    for _ in $(seq 1 "$wait_steps"); do
        if [ -s "$1" ] && [ "$(tail -c 1 "$1")" = "" ]; then settle; return 0; fi
        sleep 0.05
    done
    fail "no whole line written in: $1"
}

# The screen with its attributes, as escape sequences.
screen_with_attributes() {
    tmux -S "$socket" capture-pane -p -e
}

# press KEYS: sends the keys and waits until the screen (or its attributes)
# changes, and has settled.
press() {
    local before
    before=$(screen_with_attributes)
    send "$@"
    for _ in $(seq 1 "$wait_steps"); do
        if [ "$(screen_with_attributes)" != "$before" ]; then settle; return 0; fi
        sleep 0.05
    done
    fail "no change after the keys: $*"
}

# expect_screen FILE: the screen, trailing blanks dropped, equals FILE byte for
# byte. With RECORD_SCREENS set, FILE is written instead (to be checked by eye).
expect_screen() {
    if [ -n "${RECORD_SCREENS:-}" ]; then screen > "$1"; return 0; fi
    # A screen update may reach tmux in more than one piece: wait for the rest.
    for _ in $(seq 1 "$wait_steps"); do
        screen > "$work_dir/screen.txt"
        if cmp -s "$work_dir/screen.txt" "$1"; then return 0; fi
        sleep 0.05
    done
    diff "$1" "$work_dir/screen.txt" >&2 || true
    fail "the screen differs from $1"
}

expect_equal() {
    if [ "$1" != "$2" ]; then fail "expected [$2], got [$1]${3:+ ($3)}"; fi
}
