#!/usr/bin/env bash
# End-to-end runs of the real game with a FIFO in place of one of its content files, under a
# private Xvfb: opening a FIFO waits for a writer, so a reader that opens it blindly hangs the
# start. The data pack's FIFO must end on the asset error (exit status 1); the cursor file's
# FIFO must leave the system pointer and the game must start. Every wait is bounded.
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
export SDL_AUDIODRIVER=dummy
export LANG=C LC_ALL= LC_MESSAGES=

work=$(mktemp -d)
game_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${root:-}" ] && { echo "--- stderr:" >&2; cat "$root/err" >&2 || true; }
    exit 1
}

for f in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$f" ] || { echo "SKIPPED: $dist/$f has not been built"; exit 77; }
done

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start within 10 s"
export DISPLAY=":$(cat "$work/display")"

# A copy of the game folder whose file $2 is a FIFO; started at once with the log on.
start_with_fifo() {
    root=$work/$1
    mkdir -p "$root/home" "$root/data"
    cp -r "$dist" "$root/game"
    rm -f "$root/game/Quillora.prefs" "$root"/game/Log\ *.log
    printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1024x768\r\n' \
        >"$root/game/Quillora.prefs"
    rm "$root/game/$2"
    mkfifo "$root/game/$2"
    (cd "$root/home" && HOME="$root/home" XDG_DATA_HOME="$root/data" \
        exec "$root/game/Quillora" /LOG >"$root/out" 2>"$root/err") &
    game_pid=$!
}

# Prints the id of the first visible window named like $1 within 30 s; fails otherwise.
wait_window() {
    local id=""
    for _ in $(seq 1 600); do
        id=$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Waits up to 30 s for the game to end; its exit status.
wait_exit() {
    local status=0
    for _ in $(seq 1 600); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 30 s"
    wait "$game_pid" || status=$?
    game_pid=""
    return $status
}

echo "== a FIFO in place of QuilloraData.pack: the asset error, not a hang"
start_with_fifo data_fifo QuilloraData.pack
box=$(wait_window '^Quillora::') || fail "no message box within 30 s (the start hangs on the FIFO?)"
timeout 5 xdotool key --window "$box" Return 2>/dev/null || true
sleep 0.3
kill -0 "$game_pid" 2>/dev/null && { timeout 5 xdotool key Return || true; }
status=0
wait_exit || status=$?
[ "$status" = 1 ] || fail "the asset error gave exit status $status"
log=$(ls "$root"/game/Log\ *.log)
grep -q "FAILED" "$log" || fail "the log reports no failure: $(tail -n 3 "$log")"

echo "== a FIFO in place of QuilloraCursor.pack: the game starts with the system pointer"
start_with_fifo cursor_fifo QuilloraCursor.pack
wait_window '^Quillora 1\.0' >/dev/null || fail "no game window within 30 s (the start hangs on the FIFO?)"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

echo "all FIFO cases passed"
