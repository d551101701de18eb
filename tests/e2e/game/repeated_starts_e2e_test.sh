#!/usr/bin/env bash
# The real game started again and again on a busy machine: borderless at the 1920x1080 desktop
# of a private Xvfb that resets between clients, the music on, Space pressed once its window shows until the main menu
# stands (the splash and the title skipped). Every start must reach the main menu; the game is
# then ended by a stop signal and must end with status 0.
# A busy background process keeps the machine loaded throughout.
# Usage: repeated_starts_e2e_test.sh [STARTS]: the number of starts (100 unless given);
# QUILLORA_STARTS in the environment takes precedence.
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
starts=${QUILLORA_STARTS:-${1:-100}}
# There is no sound card where the tests run; the sound service still has to start.
export SDL_AUDIODRIVER=dummy
export LANG=C LC_ALL='' LC_MESSAGES=''

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"
work=$(mktemp -d)
busy_pid=""
end_all() {
    [ -z "$busy_pid" ] || kill "$busy_pid" 2>/dev/null || true
    x_cleanup
}
trap end_all EXIT

start=0
fail() {
    echo "FAIL: start $start of $starts: $*" >&2
    echo "--- the game's standard error:" >&2
    cat "$work/err" >&2 2>/dev/null || true
    exit 1
}

require_built_game "$dist"

# The server resets whenever its last client leaves, as a plain Xvfb or an xinit session does:
# between starts, each xdotool call looking for the window is such a client, and a game that
# connects during the reset is refused. The start must wait for the server, not give up.
x_start 1920x1080x24 30 resets || fail "Xvfb did not start"
game=$work/game
mkdir -p "$work/home" "$work/data"
cp -r "$dist" "$game"
rm -f "$game/Quillora.prefs" "$game"/Log\ *.log "$game"/Quillora\ *.png
printf '\xef\xbb\xbf\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 1\r\nGameScreen = 2\r\nScreenMode = 1280x720\r\n' \
    >"$game/Quillora.prefs"

# The load: a shell that never stops computing, at the lowest priority, so that it takes what
# the machine leaves idle: alone it keeps a core busy throughout; within a full run, whose
# builds already load the machine, it slows neither them nor the tests beside it.
nice -n 19 bash -c 'while :; do :; done' &
busy_pid=$!

# Succeeds when the pixel at 960, 820 of the screen has the inside colour of the main menu.
menu_shown() {
    local pixel
    pixel=$(x_screen_pixel 960 820) || return 1
    [ "$pixel" = C1D46C ]
}

# Presses Space until the main menu stands (skipping the splash and the title; a press while
# the game still loads its pictures may go unseen), looking every 0.1 s, for 60 s at most. One
# xdotool call gives the window the focus and taps the key: the game counts a press let go
# before its next frame.
reach_menu() {
    for _ in $(seq 600); do
        menu_shown && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for the main menu"
        bounded 5 "a Space on the game window" xdotool windowfocus --sync "$window" key space \
            2>/dev/null || true
        sleep 0.1
    done
    fail "timed out waiting for the main menu"
}

began=$(date +%s)
for start in $(seq 1 "$starts"); do
    launched=$(date +%s.%N)
    (cd "$work/home" && HOME="$work/home" XDG_DATA_HOME="$work/data" \
        exec "$game/Quillora" >"$work/out" 2>"$work/err") &
    game_pid=$!
    status=0
    window=$(x_wait_window 60 "^Quillora 1\.0" "$game_pid") || status=$?
    [ "$status" != 2 ] || fail "the game ended before its window showed"
    [ "$status" = 0 ] || fail "no game window within 60 s"
    reach_menu
    awk -v n="$start" -v from="$launched" -v to="$(date +%s.%N)" \
        'BEGIN { printf "start %d: the main menu after %.1f s\n", n, to - from }'
    kill -TERM "$game_pid"
    status=0
    x_wait_game 30 "the game did not end on a stop signal" || status=$?
    [ "$status" = 0 ] || fail "the game ended with status $status"
done
echo "PASSED: $starts starts, each reached the main menu ($(($(date +%s) - began)) s)"
