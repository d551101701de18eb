# shellcheck shell=bash disable=SC2154
# Shared pieces of the scripts that drive real programs on a private X server with xdotool.
# Sourced by them (bench/ and scripts/ ones too); the sourcing script sets its own shell options,
# its work folder $work, its fail function and, for x_tap and x_click, the game's $window.

# The program under test and the private X server, ended by x_session_end.
game_pid=""
xvfb_pid=""

# bounded SECONDS WHAT COMMAND...: runs an X client for at most SECONDS, so that a busy or stuck
# X server cannot hold the script until its overall limit. Returns the command's status, 124
# when it gave up, and then says on stderr what it waited for (after "$x_tag: " when set).
bounded() {
    local seconds=$1 what=$2 status=0
    shift 2
    timeout "$seconds" "$@" || status=$?
    [ "$status" != 124 ] || echo "${x_tag:+$x_tag: }gave up after ${seconds} s waiting for: $what" >&2
    return "$status"
}

# x_start SCREEN [SECONDS] [resets]: starts Xvfb with one screen of SCREEN (as 1920x1080x24), no
# TCP, its output in $work/xvfb.log; sets xvfb_pid and exports DISPLAY. The server writes its
# display number into a FIFO once it takes connections. Returns 1 when it did not within
# SECONDS (10). Without -noreset (only when "resets" is given) the server resets whenever its
# last client leaves, as each xdotool call does, and refuses connections during that reset.
# Key autorepeat is off: a tap whose release a busy machine delays past the server's repeat delay
# (660 ms) would otherwise reach the program as several presses.
x_start() {
    local number="" noreset=-noreset
    [ "${3:-}" != resets ] || noreset=""
    mkfifo "$work/display"
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -r $noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t "${2:-10}" number <"$work/display" || true
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
}

# x_session_end [SIGNAL]: sends the program under test SIGNAL (TERM unless given), ends the X
# server and waits for both.
x_session_end() {
    [ -n "$game_pid" ] && kill "-${1:-TERM}" "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}

# x_cleanup: the usual exit trap: x_session_end, then the work folder is removed.
x_cleanup() {
    x_session_end TERM
    rm -rf "$work"
}

# x_window_named TITLE-REGEX: prints the id of the first visible window whose name matches, or
# nothing; the search is bounded to 5 s.
x_window_named() {
    bounded 5 "the list of windows named $1" xdotool search --onlyvisible --name "$1" 2>/dev/null |
        head -n 1 || true
}

# x_wait_window SECONDS TITLE-REGEX [PID]: polls every 0.05 s, SECONDS x 20 times, for a visible
# window whose name matches and prints its id. Returns 1 when none showed, 2 when process PID
# ended first.
x_wait_window() {
    local tries=$(($1 * 20)) id=""
    for _ in $(seq 1 "$tries"); do
        id=$(x_window_named "$2")
        [ -n "$id" ] && { echo "$id"; return 0; }
        [ -z "${3:-}" ] || kill -0 "$3" 2>/dev/null || return 2
        sleep 0.05
    done
    return 1
}

# x_await WHAT CHECK...: runs CHECK every 0.25 s, 240 times at most, until it succeeds; under
# load a frame can take far longer than its 16 ms. Calls the script's fail, naming WHAT, when
# the program under test ends first or CHECK never succeeds.
x_await() {
    local what=$1
    shift
    for _ in $(seq 240); do
        "$@" && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for: $what"
        sleep 0.25
    done
    fail "timed out waiting for: $what"
}

# x_wait_game SECONDS MESSAGE: waits, polling every 0.05 s, up to SECONDS for the program under
# test to end, then reaps it and clears game_pid. Returns its exit status; calls the script's
# fail with MESSAGE when it still runs.
x_wait_game() {
    local status=0
    for _ in $(seq 1 $(($1 * 20))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$2"
    wait "$game_pid" || status=$?
    game_pid=""
    return "$status"
}

# x_tap KEY: gives window $window the focus, then presses KEY and lets it go with pauses, so
# that a once-a-frame keyboard poll sees it down and then up.
x_tap() {
    bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2>/dev/null ||
        true
    bounded 5 "key $1 down" xdotool keydown "$1"
    sleep 0.1
    bounded 5 "key $1 up" xdotool keyup "$1"
    sleep 0.15
}

# x_click X Y [BUTTON]: clicks BUTTON (1, the left one, unless given) at X, Y of window $window's
# client area.
x_click() {
    bounded 5 "the pointer to move to $1, $2" xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.1
    bounded 5 "a click at $1, $2" xdotool click "${3:-1}"
}

# x_press KEY: holds KEY for a second, long enough for a busy game's once-a-frame keyboard poll.
x_press() {
    bounded 5 "key $1 down" xdotool keydown "$1"
    sleep 1
    bounded 5 "key $1 up" xdotool keyup "$1"
}

# x_window_geometry WINDOW: prints WIDTHxHEIGHT+X+Y of the window's client area on the screen
# (inside any window manager's frame); nothing when xwininfo fails.
x_window_geometry() {
    bounded 5 "the geometry of window $1" xwininfo -id "$1" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
            /Width:/{w=$NF} /Height:/{h=$NF} END{if (w != "") print w "x" h "+" x "+" y}'
}

# x_crop PICTURE GEOMETRY OUTPUT: writes the GEOMETRY (WxH+X+Y) part of PICTURE to OUTPUT.
x_crop() {
    convert "$1" -crop "$2" +repage "$3"
}

# x_grab FILE: a screenshot of the whole X screen as the PNG FILE, by the quick grabber the tests
# name in QUILLORA_X_GRAB, else by ImageMagick's import (lightly compressed: the picture is
# written and read back at once).
x_grab() {
    if [ -n "${QUILLORA_X_GRAB:-}" ]; then
        bounded 20 "a screenshot of the X server" "$QUILLORA_X_GRAB" "$1"
    else
        bounded 20 "a screenshot of the X server" \
            import -window root -define png:compression-level=1 "$1"
    fi
}

# x_shot NAME: a screenshot of the whole X screen as $work/NAME.png.
x_shot() { x_grab "$work/$1.png"; }

# x_screen_pixel X Y: prints the colour (as RRGGBB) of the pixel at X, Y of the X screen now.
x_screen_pixel() {
    if [ -n "${QUILLORA_X_GRAB:-}" ]; then
        bounded 20 "a look at the screen" "$QUILLORA_X_GRAB" --pixel "$1" "$2"
    else
        bounded 20 "a look at the screen" import -window root -crop "1x1+$1+$2" -depth 8 \
            txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#'
    fi
}

# x_screen_sum X Y W H: prints a 16-digit sum of the colours of a rectangle of the X screen now,
# equal for equal pictures.
x_screen_sum() {
    if [ -n "${QUILLORA_X_GRAB:-}" ]; then
        bounded 20 "a look at the screen" "$QUILLORA_X_GRAB" --sum "$1" "$2" "$3" "$4"
    else
        bounded 20 "a look at the screen" import -window root -crop "$3x$4+$1+$2" +repage \
            -depth 8 rgb:- | md5sum | cut -c1-16
    fi
}

# x_await_change X Y W H SUM SECONDS: waits until the sum of a rectangle of the X screen is no
# longer SUM (as x_screen_sum gives it) and prints the new sum; returns 1 when it still was after
# SECONDS. The quick grabber stays connected and looks every hundredth of a second, so a picture
# the program shows only for a moment is seen even on a busy machine.
x_await_change() {
    if [ -n "${QUILLORA_X_GRAB:-}" ]; then
        bounded $(($6 + 10)) "a change on the screen" "$QUILLORA_X_GRAB" --await-change "$@"
        return
    fi
    local until=$((SECONDS + $6)) now
    while :; do
        now=$(x_screen_sum "$1" "$2" "$3" "$4")
        [ "$now" = "$5" ] || { echo "$now"; return 0; }
        [ $SECONDS -lt "$until" ] || return 1
        sleep 0.1
    done
}

# x_pixel NAME X Y: prints the colour (as RRGGBB) of the pixel at X, Y of screenshot NAME.
x_pixel() {
    convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info:
}

# x_dialog_at X Y: succeeds when the X screen's pixel at X, Y has the inside colour of the game's
# dialog boxes and menu, which the board never has.
x_dialog_at() { [ "$(x_screen_pixel "$1" "$2")" = C1D46C ]; }

# x_no_dialog_at X Y: the opposite of x_dialog_at.
x_no_dialog_at() { ! x_dialog_at "$@"; }

# x_find_game: sets $window to the game's window and succeeds when there is one.
x_find_game() {
    window=$(x_window_named "^Quillora")
    [ -n "$window" ]
}
