#!/usr/bin/env bash
# The player's own deck in the real game under a private Xvfb. A deck made by quillora-deck is
# installed with "use" into a temporary per-user folder; the game, started from a copy of the
# game folder with its stock pack still beside it, deals the deck's pictures. After
# "use --stock" it deals the stock faces again. A per-user deck with a card that does not
# decode gives way to the stock deck: the game reaches the menu with a notice over it naming
# the deck, a click dismisses the notice without acting on the menu, and the stock cards are
# dealt; standard error and the log say which card failed.
# Usage: user_deck_e2e_test.sh DIST_DIR TOOLS_DIR [SHOT_DIR]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"

dist=${1:?usage: user_deck_e2e_test.sh DIST_DIR TOOLS_DIR [SHOT_DIR]}
tools=${2:?usage: user_deck_e2e_test.sh DIST_DIR TOOLS_DIR [SHOT_DIR]}
shot_dir=${3:-}
for needed in Xvfb xdotool import convert; do
    command -v "$needed" >/dev/null || { echo "missing tool: $needed"; exit 1; }
done
for file in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$file" ] || { echo "SKIPPED: missing in the game folder: $dist/$file"; exit 77; }
done
for tool in quillora-deck quillora-pack; do
    [ -x "$tools/$tool" ] || { echo "SKIPPED: $tools/$tool has not been built"; exit 77; }
done
# Absolute, since the game and the pack tool run from other folders.
dist=$(cd "$dist" && pwd)
tools=$(cd "$tools" && pwd)

work=$(mktemp -d /tmp/quillora-user-deck-e2e-XXXXXX)
trap x_cleanup EXIT
fail() {
    echo "FAILED: $*"
    [ -s "$work/game.err" ] && tail -n 20 "$work/game.err"
    exit 1
}

export HOME=$work/home XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy LANG=C LC_ALL=
user="$XDG_DATA_HOME/duskwend game studio/Quillora"
mkdir -p "$HOME" "$user" "$work/pictures"

# 24 pictures, picture i filled with its own hue.
colours=()
for i in $(seq 1 24); do
    colour=$(convert xc:"hsl($(((i - 1) * 15)),85%,50%)" -depth 8 -format '%[hex:p{0,0}]' info:)
    colours+=("$colour")
    convert -size 200x200 xc:"#$colour" PNG24:"$work/pictures/p$i.png"
done
"$tools/quillora-deck" make "$work/pictures" "$work/my.pack" --base "$dist/QuilloraData.pack" \
    >"$work/make.out" 2>&1 || fail "make: $(cat "$work/make.out")"
"$tools/quillora-deck" use "$work/my.pack" >"$work/use.out" 2>&1 || fail "use: $(cat "$work/use.out")"
"$tools/quillora-deck" status | grep -qF "your own deck $user/QuilloraData.pack" ||
    fail "status does not name the deck: $("$tools/quillora-deck" status)"

# The game folder keeps its stock pack; the preferences are the player's, in the per-user folder.
game=$work/game
mkdir -p "$game"
cp "$dist/Quillora" "$dist/QuilloraData.pack" "$dist/QuilloraCursor.pack" \
    "$dist/QuilloraLanguages.pack" "$game/"
printf '\xef\xbb\xbf\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
    >"$user/Quillora.prefs"

# Prints the picture whose colour is within 12 of RRGGBB in every part, or nothing.
picture_of() {
    local i want close part a b
    for i in "${!colours[@]}"; do
        want=${colours[$i]}
        close=1
        for part in 0 2 4; do
            a=$((16#${1:$part:2})) b=$((16#${want:$part:2}))
            [ $((a > b ? a - b : b - a)) -le 12 ] || close=0
        done
        [ "$close" = 1 ] && echo "p$((i + 1))"
    done
    return 0
}

# Starts the game, turns the first card and prints the colour of its face; ends the game.
first_face() {
    (cd "$game" && exec ./Quillora /LOG) >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    window=""
    x_await "the game window" x_find_game
    bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2>/dev/null ||
        true
    x_press space
    x_await "the main menu" x_dialog_at 960 800
    x_click 640 230 # START
    x_await "the board" x_no_dialog_at 960 800
    x_await "the board to settle" board_steady
    x_click 220 60 # the first card, whose centre is at 540, 240 on the desktop
    x_await "the first card face up" card_turned
    sleep 0.5
    x_shot turned
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    x_pixel turned 540 240
}

x_start 1920x1080x24 || fail "Xvfb did not start"

face=$(first_face)
[ -n "$(picture_of "$face")" ] || fail "with the player's deck the card shows #$face, none of its pictures"
[ -n "$shot_dir" ] && mkdir -p "$shot_dir" && x_crop "$work/turned.png" 1280x720+320+180 "$shot_dir/user-deck-game.png"
echo "the player's deck is dealt: #$face is $(picture_of "$face")"

"$tools/quillora-deck" use --stock >/dev/null || fail "use --stock failed"
[ ! -e "$user/QuilloraData.pack" ] || fail "use --stock left the deck in place"
face=$(first_face)
[ -z "$(picture_of "$face")" ] || fail "after use --stock the card still shows the deck's #$face"
[ -n "$shot_dir" ] && x_crop "$work/turned.png" 1280x720+320+180 "$shot_dir/stock-deck-game.png"
echo "after use --stock the stock deck is dealt: #$face"

# A per-user deck whose card16.png unpacks but is no picture.
mkdir -p "$work/members"
members=()
while IFS= read -r name; do
    [ -n "$name" ] || continue
    if [ "$name" = card16.png ]; then
        printf 'not a picture' >"$work/members/$name"
    else
        "$tools/quillora-pack" extract "$work/my.pack" "$name" -o "$work/members/$name"
    fi
    members+=("$name")
done < <("$tools/quillora-pack" list "$work/my.pack" | awk -F'\t' '{print $1}')
(cd "$work/members" && "$tools/quillora-pack" create "$user/QuilloraData.pack" "${members[@]}") \
    >/dev/null || fail "the broken deck could not be made"
deck_sum=$(sha256sum <"$user/QuilloraData.pack")
(cd "$game" && exec ./Quillora /LOG) >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
window=""
x_await "the game window" x_find_game
bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2>/dev/null || true
x_press space
x_await "the notice over the menu" x_dialog_at 960 800
sleep 1
x_shot notice
[ -n "$shot_dir" ] && x_crop "$work/notice.png" 1280x720+320+180 "$shot_dir/user-deck-notice.png"
# A click beside every menu entry dismisses the notice; the menu shows under it.
x_click 400 100
menu_shown() {
    x_shot menu
    [ "$(compare -metric AE "$work/notice.png" "$work/menu.png" null: 2>&1 || true)" != 0 ]
}
x_await "the notice to go at a click" menu_shown
x_dialog_at 960 800 || fail "the click on the notice left the menu"
x_click 640 230 # START
x_await "the board" x_no_dialog_at 960 800
x_await "the board to settle" board_steady
x_click 220 60
x_await "the first card face up" card_turned
sleep 0.5
x_shot turned
face=$(x_pixel turned 540 240)
[ -z "$(picture_of "$face")" ] || fail "with a broken deck the card shows the deck's #$face"
grep -qF "your own deck $user/QuilloraData.pack could not be loaded (card16.png in it is missing or damaged); playing with the standard deck" \
    "$work/game.err" || fail "standard error does not say why the deck was not taken"
[ "$(grep -c "your own deck" "$work/game.err")" = 1 ] || fail "the deck's failure was said more than once"
logs=("$user"/*.log)
grep -aqE 'Load asset \(card16\.png\):.*FAILED' "${logs[@]}" || fail "the log does not name card16.png as failed"
grep -aqF "your own deck $user/QuilloraData.pack" "${logs[@]}" || fail "the log does not name the deck"
grep -aqE 'Load asset \(dgs\.png\):.*OK' "${logs[@]}" || fail "the stock pictures were not loaded after it"
[ "$(sha256sum <"$user/QuilloraData.pack")" = "$deck_sum" ] || fail "the game changed the player's deck"
echo "user deck end-to-end: OK"
