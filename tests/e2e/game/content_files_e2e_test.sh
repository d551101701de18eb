#!/usr/bin/env bash
# End-to-end runs of the real game with hostile content files, under a private Xvfb:
# - a FIFO in place of a content file: opening a FIFO waits for a writer, so a reader that
#   opens it blindly hangs the start. The data pack's FIFO must end on the asset error (exit
#   status 1); the cursor file's FIFO must leave the system pointer and the game must start;
# - music that decodes to more than the sound cap once converted to the device's format (a
#   14 MB WAV at 1 kHz mono grows to 2.5 GB), under a 2 GB address-space limit: the asset
#   error with the music's FAILED line, not an abort with an empty log.
# Every wait is bounded.
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
tools=${QUILLORA_TOOLS_DIR:?}
export SDL_AUDIODRIVER=dummy
export LANG=C LC_ALL= LC_MESSAGES=

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"
work=$(mktemp -d)
# A game blocked opening a FIFO ends on SIGKILL only.
cleanup() {
    x_session_end KILL
    rm -rf "$work"
}
trap cleanup EXIT

require_built_game "$dist"

x_start 1920x1080x24 || fail "Xvfb did not start within 10 s"

# A fresh copy of the game folder for case $1, windowed, its log on.
new_case() {
    root=$work/$1
    mkdir -p "$root/home" "$root/data"
    cp -r "$dist" "$root/game"
    rm -f "$root/game/Quillora.prefs" "$root"/game/Log\ *.log
    printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 1\r\nGameScreen = 1\r\nScreenMode = 1024x768\r\n' \
        >"$root/game/Quillora.prefs"
}

# Starts the game of the current case under an address-space limit of $1 KiB.
start_game() {
    (cd "$root/home" && ulimit -v "$1" && HOME="$root/home" XDG_DATA_HOME="$root/data" \
        exec "$root/game/Quillora" /LOG >"$root/out" 2>"$root/err") &
    game_pid=$!
}

# A copy of the game folder whose file $2 is a FIFO; started at once.
start_with_fifo() {
    new_case "$1"
    rm "$root/game/$2"
    mkfifo "$root/game/$2"
    start_game unlimited
}

# Answers the asset error's message box, then expects exit status 1 and a log whose last line
# is $1.
expect_asset_error() {
    local box status=0 log last
    box=$(wait_window '^Quillora::') || fail "no message box within 30 s"
    bounded 5 "Return in the message box" xdotool key --window "$box" Return 2>/dev/null || true
    sleep 0.3
    kill -0 "$game_pid" 2>/dev/null && { bounded 5 "Return" xdotool key Return || true; }
    wait_exit || status=$?
    [ "$status" = 1 ] || fail "the asset error gave exit status $status"
    log=$(ls "$root"/game/Log\ *.log)
    last=$(tail -n 1 "$log" | tr -d '\r')
    [[ "$last" =~ $1 ]] || fail "the log ends with '$last', not '$1'"
}

# Prints the id of the first visible window named like $1 within 30 s; fails otherwise.
wait_window() { x_wait_window 30 "$1" "$game_pid"; }

# Waits up to 30 s for the game to end; its exit status.
wait_exit() { x_wait_game 30 "the game did not end within 30 s"; }

T=$'\t\t'

echo "== a FIFO in place of QuilloraData.pack: the asset error, not a hang"
start_with_fifo data_fifo QuilloraData.pack
expect_asset_error "FAILED$"

echo "== a FIFO in place of QuilloraCursor.pack: the game starts with the system pointer"
start_with_fifo cursor_fifo QuilloraCursor.pack
wait_window '^Quillora 1\.0' >/dev/null || fail "no game window within 30 s (the start hangs on the FIFO?)"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# AddressSanitizer reserves terabytes of address space, so its build cannot run under the limit.
# grep reads all of ldd's output: with pipefail, ldd cut off by an early grep -q would fail.
if ldd "$dist/Quillora" | grep libasan > /dev/null; then
    echo "all hostile content cases passed (the memory-limit case skipped under AddressSanitizer)"
    exit 0
fi

echo "== music of 14 MB WAV at 1 kHz mono under a 2 GB limit: the music's FAILED line, no abort"
new_case wav_music
mkdir "$root/members"
mapfile -t members < <("$tools/quillora-pack" list "$dist/QuilloraData.pack" | cut -f 1)
for m in "${members[@]}"; do
    "$tools/quillora-pack" extract "$dist/QuilloraData.pack" "$m" -o "$root/members/$m" >/dev/null
done
# RIFF header of 14,000,000 bytes of 16-bit mono samples at 1000 Hz, then silence.
{
    printf 'RIFF\xa4\x9f\xd5\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\xe8\x03\x00\x00\xd0\x07\x00\x00\x02\x00\x10\x00data\x80\x9f\xd5\x00'
    head -c 14000000 /dev/zero
} >"$root/members/music.ogg"
rm "$root/game/QuilloraData.pack"
(cd "$root/members" && "$tools/quillora-pack" create "$root/game/QuilloraData.pack" "${members[@]}") >/dev/null
start_game 2000000
expect_asset_error "^Load asset \(music\.ogg\):${T}FAILED$"

echo "all hostile content cases passed"
