#!/usr/bin/env bash
# Plays the real program under a private Xvfb server with xdotool: START, two cards turned,
# the menu by a right click, CONTINUE, then the settings switched to another language and the
# borderless display, and Escape to quit. Screenshots prove what the player sees; the
# preferences file afterwards must hold the new language and display mode.
# Usage: play_and_change_settings.sh DIST_DIR [SHOT_DIR]
# With SHOT_DIR the screenshots of the menu, the game and the settings are kept there.
set -euo pipefail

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
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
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
Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"

(cd "$game" && exec ./Quillora) > "$work/game.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "Quillora" 2> /dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2> /dev/null || fail "the game ended at start-up: $(cat "$work/game.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no game window"
xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"

shot() { import -window root "$work/$1.png"; }
# Clicks at a position of the window's client area.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.15
    xdotool click "${3:-1}"
    sleep 0.3
}
# Prints how many pixels differ between the same rectangle of two screenshots.
differ() {
    local geometry=$3
    convert "$work/$1.png" -crop "$geometry" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$geometry" +repage "$work/b.png"
    # compare reports large counts in exponent notation; printf turns them into integers.
    printf '%.0f' "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)"
}
window_geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}

[ "$(window_geometry)" = "1280x720+320+180" ] || fail "window at $(window_geometry)"
# Skip the splash and the title.
xdotool key space
sleep 0.3
xdotool key space
sleep 0.5
shot menu

# Layout at 1280 x 720 with the 640 x 640 box: box at 320, 40 of the client area; on the
# desktop the client area starts at 320, 180.
click 640 230 # START
sleep 0.3
shot board
click 220 60  # card in column 0, row 0
click 340 60  # card in column 1, row 0
shot two_up
for card in "110x110+485+185" "110x110+605+185"; do
    [ "$(differ board two_up "$card")" -gt 1000 ] || fail "card $card is not face up"
done

click 640 400 3 # right click: the main menu
shot menu_again
[ "$(differ board menu_again 1280x720+320+180)" -gt 10000 ] || fail "no menu after right click"
click 640 310 # CONTINUE
sleep 0.5
shot continued
[ "$(differ menu_again continued 640x640+640+220)" -gt 10000 ] || fail "CONTINUE did not leave"

click 640 400 3
click 640 390 # SETTINGS
shot settings
click 899 280 # language: right arrow
click 899 360 # display mode: right arrow (borderless)
shot settings_changed
[ "$(differ settings settings_changed 280x30+934+450)" -gt 100 ] || fail "language unchanged"
click 425 600 # OK
sleep 1.5

geometry=$(window_geometry)
[ "$geometry" = "1920x1080+0+0" ] || fail "borderless window at $geometry"
shot borderless_menu
# The settings again, now at 1920 x 1080 (box at 640, 220): the labels are in the new language.
click 960 570 # SETTINGS
shot settings_borderless
[ "$(differ settings settings_borderless 200x160+714+440)" -gt 100 ] || fail "the settings labels are still in English"
xdotool key Escape # leaves the settings
sleep 0.3

# The quit question: Escape answers NO; Escape in the menu quits.
click 960 740 # QUIT
xdotool key Escape
sleep 0.5
kill -0 "$game_pid" 2> /dev/null || fail "Escape in the quit question ended the game"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2> /dev/null; then fail "Escape in the menu did not quit"; fi
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"

prefs=$(tr -d '\r' < "$game/Quillora.prefs")
grep -qx "GameScreen = 2" <<< "$prefs" || fail "display mode not saved: $prefs"
language=$(sed -n 's/^Language = //p' <<< "$prefs")
[ -n "$language" ] && [ "$language" != "en_GB" ] || fail "language not saved: $prefs"

if [ -n "$shot_dir" ]; then
    mkdir -p "$shot_dir"
    convert "$work/menu.png" -crop 1280x720+320+180 +repage "$shot_dir/menu.png"
    convert "$work/two_up.png" -crop 1280x720+320+180 +repage "$shot_dir/game.png"
    convert "$work/settings.png" -crop 1280x720+320+180 +repage "$shot_dir/settings.png"
fi
echo "screens end-to-end: OK"
