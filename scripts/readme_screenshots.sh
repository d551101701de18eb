#!/usr/bin/env bash
# Renews the README's screenshots (docs/screenshot-menu.png, -settings.png, -game.png) from the
# built game: windowed at 1280x720 on a private Xvfb of the same size, in English, saved with
# the game's own S key so each picture is exactly one frame.
#
#   scripts/readme_screenshots.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
[ -x "$build/dist/Quillora" ] || { echo "build the game first ($build/dist/Quillora)" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start within 10 s" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

cp -r "$build/dist" "$work/game"
rm -f "$work/game"/Quillora*.png
printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
    >"$work/game/Quillora.prefs"
HOME=$work XDG_DATA_HOME=$work "$work/game/Quillora" >/dev/null 2>&1 &
game_pid=$!
id=""
for _ in $(seq 1 400); do
    id=$(xdotool search --onlyvisible --name '^Quillora 1\.0' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.05
done
[ -n "$id" ] || { echo "no game window within 20 s" >&2; exit 1; }

# Saves the frame with the S key and moves it to docs/screenshot-$1.png.
shoot() {
    timeout 5 xdotool keydown s
    sleep 0.1
    timeout 5 xdotool keyup s
    local shot=""
    for _ in $(seq 1 100); do
        shot=$(ls "$work/game"/Quillora\ *.png 2>/dev/null | head -n 1 || true)
        [ -n "$shot" ] && break
        sleep 0.05
    done
    [ -n "$shot" ] || { echo "no screenshot of the $1 within 5 s" >&2; exit 1; }
    # The game writes the file in the frame it saw the key; wait until it stops growing.
    local size=-1
    for _ in $(seq 1 50); do
        sleep 0.2
        [ "$(stat -c %s "$shot")" = "$size" ] && break
        size=$(stat -c %s "$shot")
    done
    mv "$shot" "$here/docs/screenshot-$1.png"
    echo "docs/screenshot-$1.png"
}
click() {
    timeout 5 xdotool mousemove --window "$id" "$1" "$2" click 1
    sleep 0.4
}

sleep 8 # the splash and the title pass by themselves
timeout 5 xdotool windowfocus --sync "$id" || true
shoot menu
click 640 380 # SETTINGS
shoot settings
timeout 5 xdotool key Escape
sleep 0.4
click 640 220 # NEW GAME
click 220 60  # the first two cards of the top row
click 340 60
shoot game
