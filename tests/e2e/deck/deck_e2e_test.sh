#!/usr/bin/env bash
# Makes a deck from 24 pictures this script draws with ImageMagick (PNG in colour, grey levels,
# a palette, 16 bits and with alpha, JPEG plain and with an EXIF orientation tag; sizes from
# 64 x 48 to 1600 x 1200, wide, tall and square), checks it, puts it in place of the stock pack
# in a copy of the game folder, starts the real game under a private Xvfb, turns a card and
# reads the screenshot: the face must be one of the folder's pictures.
# Usage: deck_e2e_test.sh DIST_DIR TOOLS_DIR [SHOT_DIR]
# With SHOT_DIR the screenshot of the turned card is kept there.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"

dist=${1:?usage: deck_e2e_test.sh DIST_DIR TOOLS_DIR [SHOT_DIR]}
tools=${2:?usage: deck_e2e_test.sh DIST_DIR TOOLS_DIR [SHOT_DIR]}
shot_dir=${3:-}
for needed in Xvfb xdotool xwininfo import convert identify; do
    command -v "$needed" > /dev/null || { echo "missing tool: $needed"; exit 1; }
done
for file in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$file" ] || { echo "SKIPPED: missing in the game folder: $dist/$file"; exit 77; }
done
for tool in quillora-deck quillora-pack; do
    [ -x "$tools/$tool" ] || { echo "SKIPPED: $tools/$tool has not been built"; exit 77; }
done

work=$(mktemp -d /tmp/quillora-deck-e2e-XXXXXX)
trap x_cleanup EXIT

fail() {
    echo "FAILED: $*"
    [ -s "$work/game.log" ] && tail -n 20 "$work/game.log"
    [ -n "$shot_dir" ] && mkdir -p "$shot_dir" && cp "$work"/*.png "$shot_dir"/ 2> /dev/null
    exit 1
}

# The pictures: picture i is filled with colour i at its centre, whatever its kind.
pictures="$work/pictures"
mkdir -p "$pictures"
colours=()
for i in $(seq 1 24); do
    hue=$(((i - 1) * 15))
    colour=$(convert xc:"hsl($hue,85%,50%)" -depth 8 -format '%[hex:p{0,0}]' info:)
    colours+=("$colour")
    fill="#$colour"
    case $((i % 8)) in
    1) convert -size 300x200 xc:"$fill" PNG24:"$pictures/p$i.png" ;;
    2) # grey levels: the colour's own luma
        grey=$(convert xc:"$fill" -colorspace Gray -depth 8 -format '%[hex:p{0,0}]' info:)
        colours[$((i - 1))]=$grey
        convert -size 120x160 xc:"#$grey" -type Grayscale PNG8:"$pictures/p$i.png" ;;
    3) convert -size 700x500 xc:"$fill" -fill black -draw 'rectangle 0,0 40,40' \
        PNG8:"$pictures/p$i.png" ;;
    4) convert -size 64x48 xc:"$fill" -depth 16 PNG48:"$pictures/p$i.png" ;;
    5) convert -size 200x200 xc:none -fill "$fill" -draw 'circle 100,100 100,20' \
        PNG32:"$pictures/p$i.png" ;;
    6) convert -size 1600x1200 xc:"$fill" -quality 92 "$pictures/p$i.jpg" ;;
    7) # stored on its side, with an EXIF block whose orientation 6 turns it upright
        convert -size 300x100 xc:"$fill" -fill white -draw 'rectangle 200,0 299,99' \
            -quality 92 "$work/side.jpg"
        {
            head -c 2 "$work/side.jpg"
            printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01'
            printf '\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
            tail -c +3 "$work/side.jpg"
        } > "$pictures/p$i.jpg" ;;
    0) convert -size 180x400 xc:"$fill" -quality 92 "$pictures/p$i.jpeg" ;;
    esac
done
[ "$(identify -format '%[orientation]' "$pictures/p7.jpg")" = RightTop ] ||
    fail "the fixture JPEG carries no orientation tag"

"$tools/quillora-deck" make "$pictures" "$work/deck.pack" --base "$dist/QuilloraData.pack" \
    --sheet "$work/sheet.png" > "$work/make.out" 2>&1 || { cat "$work/make.out"; fail "make failed"; }
grep -q "p7.jpg  (turned upright: orientation 6)" "$work/make.out" ||
    { cat "$work/make.out"; fail "the orientation tag was not honoured"; }
"$tools/quillora-deck" check "$work/deck.pack" || fail "check refused the deck"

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
# Each card of the pack shows its own picture at its centre.
for i in $(seq 1 24); do
    card=$(printf 'card%02d.png' "$i")
    "$tools/quillora-pack" extract "$work/deck.pack" "$card" -o "$work/$card"
    centre=$(convert "$work/$card" -format '%[hex:p{128,128}]' info:)
    [ "$(picture_of "${centre:0:6}")" = "p$i" ] ||
        fail "$card shows #$centre, not the colour #${colours[$((i - 1))]} of p$i"
done

game="$work/game"
mkdir -p "$game" "$work/home"
cp "$dist/Quillora" "$dist/QuilloraCursor.pack" "$dist/QuilloraLanguages.pack" "$game/"
cp "$work/deck.pack" "$game/QuilloraData.pack"
printf '\xef\xbb\xbf\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
    > "$game/Quillora.prefs"

x_start 1920x1080x24 || fail "Xvfb did not start"
export XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=dummy

(cd "$game" && exec ./Quillora) > "$work/game.log" 2>&1 &
game_pid=$!

# Whether the first card shows one of the deck's pictures.
card_shows_picture() {
    x_shot turned
    [ -n "$(picture_of "$(x_pixel turned 540 240)")" ]
}

window=""
x_await "the game window" x_find_game
bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2> /dev/null ||
    bounded 5 "the focus on the game window" xdotool windowfocus "$window"
x_press space
x_await "the main menu" x_dialog_at 960 800
x_click 640 230 # START
x_await "the board" x_no_dialog_at 960 800
x_await "the board to settle" board_steady
x_click 220 60 # column 0, row 0: its centre is at 540, 240 on the desktop
x_await "the first card face up, showing a picture of the deck" card_shows_picture

face=$(x_pixel turned 540 240)
match=$(picture_of "$face")
[ -n "$match" ] || fail "the turned card shows #$face, none of the deck's pictures"
echo "the turned card shows picture $match (#$face)"

if [ -n "$shot_dir" ]; then
    mkdir -p "$shot_dir"
    x_crop "$work/turned.png" 1280x720+320+180 "$shot_dir/deck-game.png"
    cp "$work/sheet.png" "$shot_dir/deck-sheet.png"
fi
echo "deck end-to-end: OK"
