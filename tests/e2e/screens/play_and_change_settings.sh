#!/usr/bin/env bash
# Plays the real program under a private Xvfb server with xdotool: START, two cards turned,
# the menu by a right click, CONTINUE, then the settings switched to another language and the
# borderless display, and Escape to quit. Screenshots prove what the player sees; the
# preferences file afterwards must hold the new language and display mode.
# Usage: play_and_change_settings.sh DIST_DIR [SHOT_DIR]
# With SHOT_DIR the screenshots of the menu, the game and the settings are kept there.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"

dist=${1:?usage: play_and_change_settings.sh DIST_DIR [SHOT_DIR]}
shot_dir=${2:-}
for needed in Xvfb xdotool xwininfo import convert compare; do
    command -v "$needed" > /dev/null || { echo "missing tool: $needed"; exit 1; }
done
# A build without the generated content has no game to play: skipped, not failed.
for file in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$file" ] || { echo "SKIPPED: missing in the game folder: $dist/$file"; exit 77; }
done

work=$(mktemp -d /tmp/quillora-e2e-XXXXXX)
trap x_cleanup EXIT

fail() {
    echo "FAILED: $*"
    [ -s "$work/game.log" ] && tail -n 20 "$work/game.log"
    [ -n "$shot_dir" ] && mkdir -p "$shot_dir" && cp "$work"/*.png "$shot_dir"/ 2> /dev/null
    exit 1
}

# The program folder: the program, its content and preferences for a 1280 x 720 window.
game="$work/game"
mkdir -p "$game" "$work/home"
cp -r "$dist/Quillora" "$dist/QuilloraData.pack" "$dist/QuilloraCursor.pack" \
    "$dist/QuilloraLanguages.pack" "$game/"
printf '\xef\xbb\xbf\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
    > "$game/Quillora.prefs"

# A private X server with a 1920 x 1080 desktop.
x_start 1920x1080x24 || fail "Xvfb did not start"
# The per-user data folder stays inside the test folder; HOME stays, for the font cache.
export XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=dummy

(cd "$game" && exec ./Quillora) > "$work/game.log" 2>&1 &
game_pid=$!

# Prints how many pixels differ between the same rectangle of two screenshots.
differ() {
    x_crop "$work/$1.png" "$3" "$work/a.png"
    x_crop "$work/$2.png" "$3" "$work/b.png"
    # compare reports large counts in exponent notation; printf turns them into integers.
    printf '%.0f' "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)"
}
# Takes screenshot NAME and succeeds when RECTANGLE differs from screenshot REF in more than
# MIN pixels.
changed() {
    x_shot "$4"
    [ "$(differ "$1" "$4" "$2")" -gt "$3" ]
}
window_geometry() { x_window_geometry "$window"; }
geometry_is() { x_find_game && [ "$(window_geometry)" = "$1" ]; }

window=""
x_await "the game window" x_find_game
bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2> /dev/null ||
    bounded 5 "the focus on the game window" xdotool windowfocus "$window"
[ "$(window_geometry)" = "1280x720+320+180" ] || fail "window at $(window_geometry)"

# Desktop positions below: the 1280 x 720 client area starts at 320, 180; the 640 x 640 box
# lies at 320, 40 of it (640, 220 on the desktop), the cards (110 pixels) at 165 + 120 c,
# 5 + 120 r. Clicks take client positions.
x_press space
x_await "the main menu" x_dialog_at 960 800
x_shot menu

x_click 640 230 # START
x_await "the board" x_no_dialog_at 960 800
x_shot board
x_click 220 60 # column 0, row 0
x_click 340 60 # column 1, row 0
x_await "the first card face up" changed board 110x110+485+185 1000 two_up
x_await "both cards face up" changed board 110x110+605+185 1000 two_up

x_click 640 400 3 # right click
x_await "the menu after a right click" x_dialog_at 960 800
x_shot menu_again
x_click 640 310 # CONTINUE
x_await "the board after CONTINUE" x_no_dialog_at 960 800

x_click 640 400 3
x_await "the menu again" x_dialog_at 960 800
x_click 640 390 # SETTINGS
x_await "the settings" changed menu_again 200x160+714+440 100 settings
x_click 899 280 # language: right arrow
x_click 899 360 # display mode: right arrow, borderless
x_await "another language in the selector" changed settings 280x30+934+450 100 settings_changed
x_click 425 600 # OK

# The borderless window covers the 1920 x 1080 desktop; its box lies at 640, 220.
x_await "the borderless window" geometry_is "1920x1080+0+0"
bounded 5 "the focus on the borderless window" xdotool windowfocus "$window" 2> /dev/null || true
x_await "the menu in the borderless window" x_dialog_at 960 820
x_shot borderless_menu
x_click 960 570 # SETTINGS
x_await "the settings at the desktop size" changed borderless_menu 200x160+714+440 100 \
    settings_borderless
[ "$(differ settings settings_borderless 200x160+714+440)" -gt 100 ] ||
    fail "the settings labels are still in the first language"
x_press Escape
x_await "the menu after Escape in the settings" changed settings_borderless 200x160+714+440 100 \
    menu_after_escape

x_click 960 740 # QUIT
x_await "the quit question" changed menu_after_escape 640x200+640+340 1000 quit_question
x_press Escape
x_await "the menu after Escape in the question" changed quit_question 640x200+640+340 1000 \
    menu_after_no
kill -0 "$game_pid" 2> /dev/null || fail "Escape in the quit question ended the game"

x_press Escape
status=0
x_wait_game 60 "Escape in the menu did not quit" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"

prefs=$(tr -d '\r' < "$game/Quillora.prefs")
grep -qx "GameScreen = 2" <<< "$prefs" || fail "display mode not saved: $prefs"
language=$(sed -n 's/^Language = //p' <<< "$prefs")
[ -n "$language" ] && [ "$language" != "en_GB" ] || fail "language not saved: $prefs"

if [ -n "$shot_dir" ]; then
    mkdir -p "$shot_dir"
    x_crop "$work/menu.png" 1280x720+320+180 "$shot_dir/menu.png"
    x_crop "$work/two_up.png" 1280x720+320+180 "$shot_dir/game.png"
    x_crop "$work/settings.png" 1280x720+320+180 "$shot_dir/settings.png"
fi
echo "screens end-to-end: OK"
