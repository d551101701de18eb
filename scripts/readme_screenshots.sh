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

# shellcheck source=tests/e2e/x_session.sh
source "$here/tests/e2e/x_session.sh"
work=$(mktemp -d)
trap x_cleanup EXIT
x_start 1280x720x24 || { echo "Xvfb did not start within 10 s" >&2; exit 1; }

cp -r "$build/dist" "$work/game"
rm -f "$work/game"/Quillora*.png
printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
    >"$work/game/Quillora.prefs"
HOME=$work XDG_DATA_HOME=$work "$work/game/Quillora" >/dev/null 2>&1 &
game_pid=$!
id=$(x_wait_window 20 '^Quillora 1\.0') || { echo "no game window within 20 s" >&2; exit 1; }

# Saves the frame with the S key and moves it to docs/screenshot-$1.png.
shoot() {
    bounded 5 "key s down" xdotool keydown s
    sleep 0.1
    bounded 5 "key s up" xdotool keyup s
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
    bounded 5 "a click at $1, $2" xdotool mousemove --window "$id" "$1" "$2" click 1
    sleep 0.4
}

sleep 8 # the splash and the title pass by themselves
bounded 5 "the focus on the game window" xdotool windowfocus --sync "$id" || true
shoot menu
click 640 380 # SETTINGS
shoot settings
# Held for a moment: the game polls the keyboard once a frame and acts on the release.
bounded 5 "key Escape down" xdotool keydown Escape
sleep 0.1
bounded 5 "key Escape up" xdotool keyup Escape
sleep 0.4
click 640 220 # NEW GAME
click 220 60  # the first two cards of the top row
click 340 60
shoot game
